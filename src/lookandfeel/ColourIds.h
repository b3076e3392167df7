#pragma once

namespace corvel::colourIds
{
/** The framework's own colour ids (JUCE's are named by their JUCE enumerators). The defaults
    are the table of DefaultColourTable; themes and derived looks overwrite some of them. */
enum : int
{
    dropDownButtonBackground = 0x0ae02310,
    dropDownButtonText = 0x0ae0a910,
    accent = 0x0cdaa210,
    frozenAccent = 0x0cdaa211,         // the accent of a control whose parameter is frozen
    baseColour = 0x0c098986,           // a theme's base: slider thumb rims, the tick box's middle square
    trackColour = 0x0c098126,          // slider tracks, rotary rings, tick-box frames
    tickBoxCentre = 0x0c098127,        // the tick box's centre while not highlighted
    panelBackground = 0x0c3298da,      // effect panels and the product editor
    popupSectionHeaderBand = 0x0c323dea,  // the band behind a popup menu's section name
    barBackground = 0x0c9a2f31,        // header and footer, and their buttons' "on" fill
    barSeparator = 0x0c9a3ef1,
    headerLogo = 0x0cfe3380,
    barIcon = 0x0cd123f2,
    iconOver = 0x0cd12612,
    iconDown = 0x0cd19812,
    presetArrow = 0x0cd124e2,          // also the file browser's go-up arrow
    barButtonText = 0x0cd1241a,
    footerToggleOnText = 0x0ced29c2,
    tooltipLineBackground = 0x0c32aada,
    tooltipLineBoldText = 0x0c32aadd,
    tooltipLineText = 0x0c32aade,
    tooltipLineDefaultText = 0x0c32aadf,
    windowBackground = 0x0cd70e33,
    releaseNotesBackground = 0x00c89320,
    displayTextBackground = 0x0cbdef31,
    displayText = 0x0cbdef32,
    confirmDialogBackground = 0x0cef0210,
    confirmDialogText = 0x0cef14a0,
    buttonsListBoxBackground = 0x0c988c21,
    savePresetBackground = 0x0c9a2eb0,
    savePresetLabelText = 0x0c010101,
    presetInfoBackground = 0x0c8efc40,  // also the freezer's
    presetInfoLabel = 0x0c9147e0,
    presetInfoValue = 0x0c9a2be0,
    browserFactoryTab = 0x0c9acbe0,     // factory and designer tabs
    browserUserTab = 0x0cd3ead3,
    browserRecentTab = 0x0cd2efd3,
    presetsTableBackground = 0x0c9366fe,
    presetsTableSelectedRow = 0x0c9a43fe,
    presetsTableOddRow = 0x0cd2e3d3,
    presetsTableEvenRow = 0x0c326600,
    presetsTableOddText = 0x0c326320,
    presetsTableEvenText = 0x0cddeed3,
    presetsTableNameOver = 0x0c9bbafe,
    presetsTableNameOverOddText = 0x0c326322,
    presetsTableNameOverEvenText = 0x0cddeed5,
    dragSlotBackground = 0x0c72ec21,
    dragSlotCell = 0x0c72ec22,
    dragSlotCellOutline = 0x0c72ec23,
    draggableBackground = 0x0c73ac21,
    draggableOutline = 0x0c729f23,
    draggableOutlineOver = 0x0c729f24,
    draggableHandle = 0x0c729f25,
    draggableHandleOver = 0x0c729f26,

    // The modulation connection list.
    connectionRow = 0x01239251,          // a row; its sliders, and its boxes brightened by the row's tint
    connectionCreationRow = 0x01987001,  // the row that adds a connection
    connectionColumn = 0x01223541,       // behind a column of rows
    modulationsPanel = 0x01239982,       // behind the modulation area, in flat looks

    // Icon buttons (FilledPathButton names them too).
    iconButtonDown = 0x01320100,
    iconButton = 0x01320101,
    iconButtonOver = 0x01320102,
    iconPathOn = 0x01320103,           // also the module colour of the product's panels
    iconPath = 0x01320104,
    iconPathOver = 0x01320105,

    // The modulators' frames, panels and drag handles.
    modulatorFrame = 0x0123f002,         // a titled frame: its background and title text
    modulationFrame = 0x01232095,        // a modulator's frame, and its LED's base
    envelopePanel = 0x0123f241,          // the envelope panel and its settings overlay
    lfoPanel = 0x0123f001,
    stepSequencerPanel = 0x0123f245,
    dragHandleBackground = 0x01292195,
    dragHandleIconOver = 0x01292191,     // under the mouse or dragging
    dragHandleIcon = 0x01292193,

    // The modulators' gallery, its thumbnails and the tab strip beside it.
    modulatorsGallery = 0x0123f111,
    modulatorThumbnail = 0x02773366,     // a thumbnail's base, its title text and LED disc
    modulatorTabsEdge = 0x01232221,      // the shade along the tab strip's right edge
    modulatorTab = 0x01232846            // a tab's base and its text
};
}
