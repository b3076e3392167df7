/*
 * Assembles one large component that shows how the framework look draws many widgets, and writes
 * it to widgets.png. The sheet is built in two columns. Each build step calls section, which adds
 * a heading and a coloured panel at the running y and moves y past them, and then places live
 * child widgets or DrawingCells inside the panel. DrawingCells call the look's drawing functions
 * directly for states a live widget does not hold by itself, such as sorted headers, menu items or
 * an indeterminate bar. One vector owns every child; captions and panels are only painted. The
 * sheet's height is the taller column's bottom plus 20.
 */
#include "gallery/SheetSupport.h"
#include "controls/AnimatedFilledPathButton.h"
#include "controls/ButtonListBoxComponent.h"
#include "controls/ConfirmDialogComponent.h"
#include "controls/DisplayTextComponent.h"
#include "controls/DraggableComponentsSlot.h"
#include "core/PluginProcessor.h"
#include "core/splint/SplintImportOffer.h"
#include "editor/PluginEditor.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/FileBrowserDrawing.h"
#include "lookandfeel/CorvelLookAndFeel_DocumentWindowButton.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsFreezerComponent.h"
#include "presets_ui/SavePresetComponent.h"

namespace gallery
{
namespace
{
using corvel::BuiltInPath;
using corvel::CorvelLookAndFeel;

// The panel colour behind the window-like sections and behind the stretchable bars.
const juce::Colour windowBackground { 0xffd3d3d3 };

/** A cell that paints with a drawing function: for what the look draws without a widget. */
class DrawingCell : public juce::Component
{
public:
    // The function receives the graphics context and the cell's current width and height on every
    // paint.
    explicit DrawingCell (std::function<void (juce::Graphics&, int, int)> d) : draw (std::move (d)) {}
    void paint (juce::Graphics& g) override { draw (g, getWidth(), getHeight()); }

private:
    std::function<void (juce::Graphics&, int, int)> draw;
};

std::unique_ptr<corvel::AnimatedFilledPathButton> iconButton (BuiltInPath which)
{
    // Every icon button in the header and footer is made this way, with an inset of 1.
    return corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (which), corvel::IconInset { 1 });
}

/** A header bar as the editor builds it, laid out and drawn through the look. */
class SheetHeader : public corvel::PluginHeaderComponent
{
public:
    // Children are added here but positioned only in resized, through the look, so the header
    // needs its bounds set before it has any layout.
    explicit SheetHeader (CorvelLookAndFeel& l) : look (l)
    {
        for (auto* logo : { &leftLogo, &rightLogo })
            addAndMakeVisible (*logo);

        // Both logos take their fill from the headerLogo colour as found at construction.
        setLogo (leftLogo, BuiltInPath::productLogo);
        setLogo (rightLogo, BuiltInPath::makerLogo);
        presetName.setButtonText ("Init *");
        presetName.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        presetName.setColour (juce::TextButton::textColourOffId, findColour (corvel::colourIds::barButtonText));
        addAndMakeVisible (presetName);

        // The look creates these four buttons. The loop below adds only the four icon buttons.
        previous = look.createPreviousPresetButton (*this);
        next = look.createNextPresetButton (*this);
        undo = look.createUndoButton (*this);
        redo = look.createRedoButton (*this);

        for (auto* b : { stateA.get(), stateB.get(), copy.get(), randomise.get() })
            addAndMakeVisible (b);
    }

    void resized() override
    {
        // The look's layout places every child. randomise is passed as a pointer and the other
        // parts by reference.
        look.layoutPluginHeader (*this, leftLogo, rightLogo, presetName, *previous, *next, *undo, *redo, *stateA, *stateB,
                                 *copy, randomise.get());
    }

    void paint (juce::Graphics& g) override
    {
        // The header's own painting goes through the look and receives the same parts it laid out.
        look.drawPluginHeader (g, *this, leftLogo, rightLogo, presetName, *previous, *next, *undo, *redo);
    }

private:
    void setLogo (juce::DrawableButton& button, BuiltInPath which)
    {
        juce::DrawablePath image;
        image.setPath (corvel::loadBuiltInPath (which));
        image.setFill (findColour (corvel::colourIds::headerLogo));
        // setImages takes the address of a local drawable that goes out of scope when setLogo
        // returns.
        button.setImages (&image);
    }

    CorvelLookAndFeel& look;
    juce::DrawableButton leftLogo { "logo", juce::DrawableButton::ImageFitted }, rightLogo { "maker", juce::DrawableButton::ImageFitted };
    PresetNameButton presetName;
    std::unique_ptr<corvel::AnimatedDrawableButton> previous, next, undo, redo;
    std::unique_ptr<corvel::AnimatedFilledPathButton> stateA = iconButton (BuiltInPath::stateA), stateB = iconButton (BuiltInPath::stateB),
                                                      copy = iconButton (BuiltInPath::copy), randomise = iconButton (BuiltInPath::randomise);
};

class SheetFooter : public corvel::PluginFooterComponent
{
public:
    explicit SheetFooter (CorvelLookAndFeel& l) : look (l)
    {
        tooltipLine.setText (juce::translate ("Squeeze the incoming audio wavesets"), juce::dontSendNotification);
        tooltipLine.setColour (juce::Label::textColourId, findColour (corvel::colourIds::tooltipLineText));
        midiMap.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        midiMap.setColour (juce::TextButton::textColourOffId, findColour (corvel::colourIds::barButtonText));

        // Each pointer is cast to Component so that one initializer list can hold labels, text
        // buttons and icon buttons.
        for (juce::Component* c : { (juce::Component*) &tooltipLine, (juce::Component*) &midiMap, (juce::Component*) midiSwitch.get(),
                                    (juce::Component*) freezer.get(), (juce::Component*) preferences.get() })
            addAndMakeVisible (c);

        addChildComponent (midiLearn);  // shown instead of the map button while learning
    }

    void resized() override
    {
        // The tooltip font is 45 % of the footer's height, so 18 pixels at the 40 used on this
        // sheet.
        tooltipLine.setFont (juce::Font (0.45f * (float) getHeight()));
        // midiLearn is handed to the layout even though it is hidden.
        look.layoutPluginFooter (*this, tooltipLine, *midiSwitch, midiMap, midiLearn, *freezer, *preferences);
    }

    void paint (juce::Graphics& g) override { look.drawPluginFooter (g, *this, midiMap, midiLearn); }

private:
    CorvelLookAndFeel& look;
    juce::Label tooltipLine;
    juce::TextButton midiMap { juce::translate ("MIDI...") }, midiLearn { juce::translate ("Stop Midi Learn") };
    std::unique_ptr<corvel::AnimatedFilledPathButton> midiSwitch = iconButton (BuiltInPath::midi),
                                                      freezer = iconButton (BuiltInPath::freezer),
                                                      preferences = iconButton (BuiltInPath::preferences);
};

/** A drag-grid item around a caption, as the rack wraps a panel. */
corvel::DraggableComponent* makeSheetDraggable (const juce::String& name)
{
    // The label is created with new and handed straight to the DraggableComponent. The item is
    // returned raw for a slot to take.
    auto* content = new juce::Label ({}, name);
    content->setJustificationType (juce::Justification::centred);
    content->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    return new corvel::DraggableComponent (name, content);
}

/** The save dialog's form, without a preset manager, with a preset's texts typed in. */
std::unique_ptr<corvel::SavePresetComponent> makeSheetSaveForm()
{
    // Built with a null preset manager, so the form shows only the texts typed into its editors
    // below.
    auto form = std::make_unique<corvel::SavePresetComponent> (nullptr);
    form->getNameEditor().setText ("Warm Pad");
    form->getAuthorEditor().setText ("Quenby");
    form->getDescriptionEditor().setText ("Slow frequency shift over a crushed pad.");
    return form;
}

/** The information panel with a preset's texts, as its owner fills it. */
std::unique_ptr<corvel::PresetInfoComponent> makeSheetInfo()
{
    auto info = std::make_unique<corvel::PresetInfoComponent>();
    // The font height is set before the fields are filled; the caption on the sheet repeats the
    // 16.
    info->setFontHeight (16.0f);
    info->getNameField().setText ("Warm Pad");
    info->getBankField().setText ("Pads");
    info->getAuthorField().setText ("Quenby");
    info->getDescriptionField().setText ("Slow frequency shift over a crushed pad.");
    return info;
}

/**
    Every widget the framework look draws, at rest, under the mouse and pressed where a widget
    has those states: JUCE's own widgets, the editor's bars,
    the dialogs and the preset windows' layouts.
*/
class WidgetSheet : public juce::Component
{
public:
    WidgetSheet (CorvelLookAndFeel& l, corvel::PluginProcessor& p) : look (l), processor (p)
    {
        buildLeftColumn();
        buildRightColumn();
        // The width is fixed at 1940: the right column spans 1080 to 1920, plus 20.
        setSize (1940, juce::jmax (leftBottom, rightBottom) + 20);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);

        // Panels are filled before the captions, in the order the sections were added. The
        // children paint above both.
        for (auto& panel : panels)
        {
            g.setColour (panel.second);
            g.fillRect (panel.first);
        }

        g.setFont (fonts->regular.withHeight (14.0f));

        for (auto& caption : captions)
        {
            // Notes added through note are dimmed; section headings are not.
            g.setColour (caption.dim ? sheetDimText : sheetText);
            g.drawText (caption.text, caption.area, juce::Justification::centredLeft);
        }
    }

private:
    struct Caption
    {
        juce::Rectangle<int> area;
        juce::String text;
        bool dim;
    };

    //==============================================================================
    /** A heading and, under it, a panel of the colour that the widgets live on. */
    juce::Rectangle<int> section (int x, int& y, int width, int height, const juce::String& title, juce::Colour background)
    {
        // The heading takes 20 pixels with 4 below. For example, at y 16 with height 80, the
        // heading covers 16–36, the panel covers 40–120, and y becomes 142.
        captions.push_back ({ { x, y, width, 20 }, title, false });
        y += 24;
        const juce::Rectangle<int> area (x, y, width, height);
        panels.push_back ({ area, background });
        y += height + 22;
        return area;
    }

    void note (juce::Rectangle<int> area, const juce::String& text)
    {
        captions.push_back ({ area, text, true });
    }

    template <class Type>
    Type& add (std::unique_ptr<Type> c, juce::Rectangle<int> bounds)
    {
        // The reference is taken before the pointer is moved into owned, so it stays valid for the
        // caller.
        auto& ref = *c;
        addAndMakeVisible (ref);
        ref.setBounds (bounds);
        // owned is declared after trees and progress, so these children are destroyed before the
        // data they read.
        owned.push_back (std::move (c));
        return ref;
    }

    DrawingCell& drawing (juce::Rectangle<int> bounds, std::function<void (juce::Graphics&, int, int)> draw)
    {
        return add (std::make_unique<DrawingCell> (std::move (draw)), bounds);
    }

    static const char* interactionName (Interaction i)
    {
        // Anything other than rest or hover is named "pressed".
        return i == Interaction::rest ? "rest" : (i == Interaction::hover ? "hover" : "pressed");
    }

    //==============================================================================
    void buildLeftColumn()
    {
        const int x = 20, width = 1040;
        int y = 16;

        // Each section's panel is larger than the widget it holds, leaving a 20-pixel left margin
        // and a 10-pixel top margin.
        auto area = section (x, y, width, 80, "Header (1000 x 60)", juce::Colours::black);
        add (std::make_unique<SheetHeader> (look), { area.getX() + 20, area.getY() + 10, 1000, 60 });

        area = section (x, y, width, 60, "Footer (1000 x 40)", juce::Colours::black);
        add (std::make_unique<SheetFooter> (look), { area.getX() + 20, area.getY() + 10, 1000, 40 });

        buildFileRows (x, y, width);
        buildTable (x, y, width);
        buildPopupMenu (x, y, width);
        buildPresetWindows (x, y, width);
        leftBottom = y;
    }

    void buildFileRows (int x, int& y, int width)
    {
        auto area = section (x, y, width, 250, "File-browser rows: folder styles 0 to 3, a file, selected rows", windowBackground);

        for (int style = 0; style < 4; ++style)
        {
            // Each tree is built with an empty File and one of four folder styles. Only its file
            // tree is used, as the display that drawFileRow draws against.
            auto tree = std::make_unique<corvel::PresetsBanksTreeComponent> (juce::File(), style);
            auto* display = &tree->getFileTree();
            trees.push_back (std::move (tree));
            const char* names[] = { "Factory", "Waves", "Settings", "MIDI Programs" };

            // The lambda captures the display pointer and the name by value. Each style's row is
            // 30 pixels below the last.
            drawing ({ area.getX() + 20, area.getY() + 10 + style * 30, 460, 28 }, [this, display, name = names[style]] (juce::Graphics& g, int w, int h)
            {
                corvel::drawFileRow (look, g, { w, h, name, nullptr, {}, {}, true, false }, display);
            });
        }

        // The later rows all borrow the style-0 tree's display.
        auto* display = &trees.front()->getFileTree();
        drawing ({ area.getX() + 20, area.getY() + 135, 560, 28 }, [this, display] (juce::Graphics& g, int w, int h)
        {
            corvel::drawFileRow (look, g, { w, h, "Warm Pad.qzpreset", nullptr, "2.1 KB", "12 Mar 2024 10:41", false, false }, display);
        });
        drawing ({ area.getX() + 20, area.getY() + 175, 460, 28 }, [this, display] (juce::Graphics& g, int w, int h)
        {
            corvel::drawFileRow (look, g, { w, h, "Selected bank", nullptr, {}, {}, true, true }, display);
        });
        drawing ({ area.getX() + 20, area.getY() + 215, 460, 20 }, [this, display] (juce::Graphics& g, int w, int h)
        {
            corvel::drawFileRow (look, g, { w, h, "Selected, 20 pixels high", nullptr, {}, {}, true, true }, display);
        });
        // The file row is 560 wide. The note records the width from which the look adds size and
        // date.
        note ({ area.getX() + 600, area.getY() + 135, 420, 28 }, "a file from 451 pixels wide shows size and date");
    }

    void buildTable (int x, int& y, int width)
    {
        auto area = section (x, y, width, 150, "Table header (\"Bank\", \"Preset Name\") and rows: even, odd, selected",
                             windowBackground);

        // The header is added at 22 pixels high, then the bounds are set again with whatever
        // height it has after setup.
        auto& header = add (std::make_unique<juce::TableHeaderComponent>(), { area.getX() + 20, area.getY() + 10, 460, 22 });
        // What every presets table sets up its header with.
        corvel::setupPresetsHeader (header);
        header.setBounds (area.getX() + 20, area.getY() + 10, 460, header.getHeight());
        // The columns are fitted to the same 460 pixels as the drawn rows below.
        header.resizeAllColumnsToFit (460);

        // Passed to the look's row-background drawing; it reports no rows and paints nothing
        // itself.
        struct NoModel : juce::TableListBoxModel
        {
            int getNumRows() override { return 0; }
            void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
            void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
        };

        const char* presets[] = { "Warm Pad", "Broken Radio", "Glass Bells" };

        for (int row = 0; row < 3; ++row)
        {
            drawing ({ area.getX() + 20, area.getY() + 36 + row * 24, 460, 24 }, [this, row, name = presets[row]] (juce::Graphics& g, int w, int h)
            {
                NoModel model;
                // Rows 0 and 1 give the even and odd backgrounds, and row 2 is drawn selected. The
                // texts are drawn over the background afterwards.
                look.drawPresetsTableRowBackground (model, g, row, w, h, row == 2);
                g.setColour (juce::Colours::black);
                g.setFont (fonts->regular.withHeight (0.6f * (float) h));
                g.drawText ("Factory", 6, 0, w / 2, h, juce::Justification::centredLeft);
                g.drawText (name, w / 2 + 6, 0, w / 2, h, juce::Justification::centredLeft);
            });
        }

        // Columns sorted forwards and backwards.
        for (int i = 0; i < 2; ++i)
        {
            // The header is captured by reference. It is a child held in owned, so it lives as
            // long as this drawing cell.
            drawing ({ area.getX() + 520 + i * 240, area.getY() + 10, 220, 22 }, [this, i, &header] (juce::Graphics& g, int w, int h)
            {
                g.fillAll (juce::Colours::grey.darker (0.1f));
                // Drawn as column 2, neither hovered nor dragged. Only the sort direction differs
                // between the two cells.
                look.drawTableHeaderColumn (g, header, juce::translate ("Preset Name"), 2, w, h, false, false,
                                            i == 0 ? juce::TableHeaderComponent::sortedForwards
                                                   : juce::TableHeaderComponent::sortedBackwards);
            });
        }

        note ({ area.getX() + 520, area.getY() + 36, 460, 20 }, "sorted forwards, sorted backwards");
    }

    void buildPopupMenu (int x, int& y, int width)
    {
        auto area = section (x, y, width, 230, "Popup menu items, drawn by the look (a real menu: gui.xvfb's screenshots)",
                             sheetBackground);

        struct Item { const char* text; bool separator, active, highlighted, ticked, subMenu; const char* shortcut; };
        const Item items[] = {
            { "Load preset", false, true, false, false, false, "" },
            { "Under the mouse", false, true, true, false, false, "" },
            { "Ticked", false, true, false, true, false, "" },
            { "Inactive", false, false, false, false, false, "" },
            { "", true, true, false, false, false, "" },
            { "Sub-menu", false, true, false, false, true, "" },
            { "Copy state", false, true, false, false, false, "Ctrl+C" },
        };

        for (int column = 0; column < 2; ++column)
        {
            const int editorHeight = column == 0 ? 100 : 700;
            // The look is captured as a pointer so that the lambda can change its editorHeight
            // while drawing. The old value is restored at the end, so other drawings see it
            // unchanged.
            auto* lookPointer = &look;

            drawing ({ area.getX() + 20 + column * 320, area.getY() + 10, 260, 210 }, [lookPointer, items, editorHeight] (juce::Graphics& g, int w, int h)
            {
                const auto previous = lookPointer->editorHeight;
                // editorHeight changes what the look draws for the background, header and items,
                // which is why the two columns differ.
                lookPointer->editorHeight = editorHeight;
                lookPointer->drawPopupMenuBackground (g, w, h);

                int itemY = 0, itemWidth = 0, itemHeight = 0;
                lookPointer->getIdealPopupMenuItemSize ("Banks", false, 0, itemWidth, itemHeight);
                // The section header is made 1.5 times an item's ideal height. For example, an
                // ideal height of 20 becomes 30.
                itemHeight += itemHeight / 2;
                lookPointer->drawPopupMenuSectionHeader (g, { 0, itemY, w, itemHeight }, "Banks");
                itemY += itemHeight;

                for (auto& item : items)
                {
                    // Each item's height comes from the look at the current editorHeight and moves
                    // itemY down by that much, so the separator gets its own height.
                    lookPointer->getIdealPopupMenuItemSize (item.text, item.separator, 0, itemWidth, itemHeight);
                    lookPointer->drawPopupMenuItem (g, { 0, itemY, w, itemHeight }, item.separator, item.active, item.highlighted,
                                                    item.ticked, item.subMenu, item.text, item.shortcut, nullptr, nullptr);
                    itemY += itemHeight;
                }

                // Restored after every paint, so this cell's setting never leaks into another
                // paint.
                lookPointer->editorHeight = previous;
            });
        }

        note ({ area.getX() + 660, area.getY() + 10, 360, 20 }, "left: editor height 100 (11-pixel font)");
        note ({ area.getX() + 660, area.getY() + 30, 360, 20 }, "right: editor height 700 (20-pixel font)");
    }

    void buildPresetWindows (int x, int& y, int width)
    {
        auto area = section (x, y, width, 470, "Save-preset form (800 x 450)", windowBackground);
        add (makeSheetSaveForm(), { area.getX() + 20, area.getY() + 10, 800, 450 });

        area = section (x, y, width, 140, "Preset information panel (500 x 120, font 16)", windowBackground);
        add (makeSheetInfo(), { area.getX() + 20, area.getY() + 10, 500, 120 });
    }

    //==============================================================================
    void buildRightColumn()
    {
        const int x = 1080, width = 840;
        int y = 16;

        buildButtons (x, y, width);
        buildWindowButtons (x, y, width);
        buildProgressAndTips (x, y, width);
        buildResizers (x, y, width);
        buildDialogs (x, y, width);
        buildDragGrid (x, y, width);

        // The freezer lists the processor's parameters. Rows 1 and 3, the second and fourth, are
        // frozen in the processor afterwards.
        auto area = section (x, y, width, 470, "Parameter freezer (400 x 450), the second and fourth rows frozen", windowBackground);
        auto& freezer = add (std::make_unique<corvel::PresetsFreezerComponent> (processor), { area.getX() + 20, area.getY() + 10, 400, 450 });

        // freezer.getParameterIDs() must hold at least four entries for index 3.
        for (int row : { 1, 3 })
            processor.getFrozenParams()->setFrozen (freezer.getParameterIDs()[row], true);

        rightBottom = y;
    }

    void buildButtons (int x, int& y, int width)
    {
        // Indexed by column for the first three columns only.
        const Interaction states[] = { Interaction::rest, Interaction::hover, Interaction::press };
        auto area = section (x, y, width, 210, "Text buttons, toggle buttons and tick boxes: rest, hover, pressed, on, disabled",
                             windowBackground);

        // Five columns: rest, hover, pressed, on and disabled. Only the first three get a forced
        // interaction.
        for (int i = 0; i < 5; ++i)
        {
            const juce::Rectangle<int> cell (area.getX() + 20 + i * 160, area.getY() + 10, 140, 30);
            auto& button = add (std::make_unique<juce::TextButton> ("Recall Default"), cell);

            if (i < 3)
                showInteraction (button, nullptr, states[i]);

            // Column 3 shows the "on" state and column 4 the disabled one.
            button.setToggleState (i == 3, juce::dontSendNotification);
            button.setEnabled (i != 4);

            for (int ticked = 0; ticked < 2; ++ticked)
            {
                // Two toggles per column, 50 and 90 pixels below the button. The second starts
                // ticked, and column 3 ticks both.
                auto& toggle = add (std::make_unique<corvel::AnimatedToggleButton> ("Freeze"), cell.translated (0, 50 + ticked * 40));
                toggle.animator.attachTo (&toggle, 120, true);
                toggle.setToggleState (ticked == 1 || i == 3, juce::dontSendNotification);
                showInteraction (toggle, &toggle.animator, i < 3 ? states[i] : Interaction::rest);
                toggle.setEnabled (i != 4);

                // Two tick boxes per column, 40 pixels apart on one row, with the second ticked.
                auto& box = add (std::make_unique<corvel::AnimatedToggleButton>(), juce::Rectangle<int> (cell.getX() + ticked * 40, area.getY() + 150, 34, 34));
                box.animator.attachTo (&box, 120, true);
                box.setToggleState (ticked == 1, juce::dontSendNotification);
                showInteraction (box, &box.animator, i < 3 ? states[i] : Interaction::rest);
                box.setEnabled (i != 4);
            }
        }
    }

    void buildWindowButtons (int x, int& y, int width)
    {
        const Interaction states[] = { Interaction::rest, Interaction::hover, Interaction::press };
        auto area = section (x, y, width, 150, "Title-bar buttons: rest, hover, pressed, disabled; maximise toggled",
                             juce::Colours::darkgrey);

        for (int type : { 1, 2, 4 })
        {
            // Types 1, 2 and 4 are placed in rows 0, 1 and 2.
            const int row = type == 4 ? 2 : type - 1;

            for (int column = 0; column < 5; ++column)
            {
                // Only type 2 gets the fifth, toggled column, which the heading calls maximise.
                if (column == 4 && type != 2)
                    continue;

                // The look's returned pointer is taken into a unique_ptr, and from there into
                // owned.
                std::unique_ptr<juce::Button> button (look.createDocumentWindowButton (type));
                auto& ref = add (std::move (button), { area.getX() + 20 + column * 70, area.getY() + 10 + row * 45, 40, 40 });

                if (column < 3)
                    showInteraction (ref, nullptr, states[column]);

                // Column 3 is disabled and has no forced interaction.
                ref.setEnabled (column != 3);
                ref.setToggleState (column == 4, juce::dontSendNotification);
            }
        }
    }

    void buildProgressAndTips (int x, int& y, int width)
    {
        auto area = section (x, y, width, 190, "Progress bars (a quarter, 70 % with text, indeterminate, square); tooltip, bubble, call-out",
                             windowBackground);

        // Each bar holds a reference to its progress entry. progress is declared before owned, so
        // the values outlive the bars.
        for (auto [index, value] : { std::pair<int, double> { 0, 0.25 }, { 1, 0.7 } })
        {
            progress[index] = value;
            auto& bar = add (std::make_unique<juce::ProgressBar> (progress[index]), { area.getX() + 20, area.getY() + 10 + index * 34, 240, 24 });
            // Only the second bar shows its percentage as text.
            bar.setPercentageDisplay (index == 1);
        }

        // A bar takes an indeterminate value only on its timer's first tick: drawn directly.
        progress[2] = -1.0;
        // A real bar is still made, hidden and at the origin, because the look's drawProgressBar
        // needs one.
        auto& indeterminate = add (std::make_unique<juce::ProgressBar> (progress[2]), { 0, 0, 240, 24 });
        indeterminate.setVisible (false);
        drawing ({ area.getX() + 20, area.getY() + 78, 240, 24 }, [this, &indeterminate] (juce::Graphics& g, int w, int h)
        {
            // The look is called with -1.0 directly on every paint, so the indeterminate style
            // shows without the bar's timer.
            look.drawProgressBar (g, indeterminate, w, h, -1.0, {});
        });

        progress[3] = 0.5;
        // A 30 x 30 bar with no text shows the square shape at 50 %.
        add (std::make_unique<juce::ProgressBar> (progress[3]), { area.getX() + 280, area.getY() + 10, 30, 30 }).setPercentageDisplay (false);

        drawing ({ area.getX() + 340, area.getY() + 10, 300, 60 }, [this] (juce::Graphics& g, int w, int h)
        {
            look.drawTooltip (g, "Inharmonicity - deviation of the frequencies of the overtones (from perfect multiples of the fundamental)", w, h);
        });

        drawing ({ area.getX() + 20, area.getY() + 110, 200, 70 }, [this] (juce::Graphics& g, int w, int h)
        {
            // A minimal bubble exists only so that drawBubble has a component. Its content size is
            // fixed and it paints nothing.
            struct Bubble : juce::BubbleComponent
            {
                void getContentSize (int& cw, int& ch) override { cw = ch = 10; }
                void paintContent (juce::Graphics&, int, int) override {}
            } bubble;

            // The tip points at the bottom centre, and the body fills all but 4 pixels at the
            // sides and top and 24 pixels at the bottom.
            look.drawBubble (g, bubble, { (float) w / 2.0f, (float) h - 2.0f }, { 4.0f, 4.0f, (float) w - 8.0f, (float) h - 24.0f });
            g.setColour (juce::Colours::white);
            g.setFont (fonts->mono.withHeight (14.0f));
            g.drawText ("-12.0 dB", 4, 4, w - 8, h - 24, juce::Justification::centred);
        });

        drawing ({ area.getX() + 340, area.getY() + 80, 300, 100 }, [this] (juce::Graphics& g, int w, int h)
        {
            // A throwaway parent and content let a CallOutBox be built on each paint just for the
            // look's background call.
            juce::Component parent, content;
            parent.setSize (600, 400);
            content.setSize (w - 40, h - 40);
            juce::CallOutBox box (content, { 100, 0, 10, 10 }, &parent);
            box.setSize (w, h);

            juce::Path outline;
            // The outline is built by hand: the arrow tip is at the top centre, the body starts 14
            // pixels down, and the corners have a radius of 9.
            outline.addBubble ({ 10.0f, 14.0f, (float) w - 20.0f, (float) h - 24.0f }, { 0.0f, 0.0f, (float) w, (float) h },
                               { (float) w / 2.0f, 4.0f }, 9.0f, 16.0f);
            // An empty image cache is passed on every paint, so nothing carries over between
            // paints.
            juce::Image cache;
            look.drawCallOutBoxBackground (box, g, outline, cache);
        });
    }

    void buildResizers (int x, int& y, int width)
    {
        auto area = section (x, y, width, 90, "Corner resizer (rest, hover, dragging); stretchable bars (rest, hover), both ways",
                             juce::Colours::black);

        for (int i = 0; i < 3; ++i)
        {
            drawing ({ area.getX() + 20 + i * 50, area.getY() + 25, 40, 40 }, [this, i] (juce::Graphics& g, int w, int h)
            {
                // i 0 is at rest, 1 is under the mouse, and 2 is being dragged.
                look.drawCornerResizer (g, w, h, i > 0, i == 2);
            });
        }

        for (int i = 0; i < 2; ++i)
        {
            drawing ({ area.getX() + 200 + i * 220, area.getY() + 40, 200, 8 }, [this, i] (juce::Graphics& g, int w, int h)
            {
                g.fillAll (windowBackground);
                // A horizontal bar. The second argument pair selects hover for i 1; the final
                // false means it is not being dragged.
                look.drawStretchableLayoutResizerBar (g, w, h, false, i == 1, false);
            });
            drawing ({ area.getX() + 660 + i * 40, area.getY() + 10, 8, 70 }, [this, i] (juce::Graphics& g, int w, int h)
            {
                g.fillAll (windowBackground);
                // The vertical counterpart, at 8 pixels wide and 70 high.
                look.drawStretchableLayoutResizerBar (g, w, h, true, i == 1, false);
            });
        }
    }

    void buildDialogs (int x, int& y, int width)
    {
        auto area = section (x, y, width, 560, "Confirm dialogs (400 x 200; 450 x 94 as in the editor), text display, buttons list boxes",
                             windowBackground);

        // The editor's two questions, in their own words.
        auto& dialog = add (std::make_unique<corvel::ConfirmDialogComponent> (corvel::splintoffer::getQuestion(), juce::translate ("no"),
                                                                              juce::translate ("yes")),
                            { area.getX() + 20, area.getY() + 10, 400, 200 });
        // Hover is forced on the second button, which was given "yes".
        showInteraction (dialog.getSecondButton(), nullptr, Interaction::hover);

        add (std::make_unique<corvel::ConfirmDialogComponent> (juce::translate ("Update preset with current settings") + "?",
                                                               juce::translate ("cancel"), juce::translate ("ok")),
             { area.getX() + 20, area.getY() + 225, 450, 94 });

        auto& display = add (std::make_unique<corvel::DisplayTextComponent>(), { area.getX() + 440, area.getY() + 10, 380, 200 });
        display.getEditor().setText ("Version 1.1.4\n\n- The wave-crusher reshapes wavesets against a 2048-sample wavetable.\n"
                                     "- Three LFOs, two step sequencers, an envelope follower and three macros modulate "
                                     "almost every parameter.\n- Presets keep their bank and author.",
                                     false);

        // Multiple selection is turned on before the items are added.
        auto& list = add (std::make_unique<corvel::ButtonsListBox>(), { area.getX() + 20, area.getY() + 345, 300, 200 });
        list.setMultipleSelectionEnabled (true);

        // "Crush" and "Morph" start selected.
        for (auto* name : { "Drive", "Crush", "Downsample", "Frequency", "Harmonics", "Morph" })
            list.addItem (name, juce::String (name) == "Crush" || juce::String (name) == "Morph");

        // The list is laid out now so that its rows' components can be fetched. A row without one
        // fails the dynamic_cast below and is skipped.
        list.resized();

        for (auto [row, state] : { std::pair<int, Interaction> { 2, Interaction::hover }, { 4, Interaction::press } })
            if (auto* rowComponent = dynamic_cast<corvel::ButtonListBoxComponent*> (list.getListBox().getComponentForRowNumber (row)))
                showInteraction (rowComponent->getButton(), &rowComponent->getButton().animator, state);

        auto& single = add (std::make_unique<corvel::ButtonsListBox>(), { area.getX() + 500, area.getY() + 340, 300, 180 });

        for (auto* name : { "Factory", "Designers", "User" })
            single.addItem (name, juce::String (name) == "User");

        single.resized();
        note ({ area.getX() + 500, area.getY() + 310, 320, 20 }, "single selection: three rows share the height");
        note ({ area.getX() + 20, area.getY() + 320, 460, 20 }, "multiple selection: hover on row 2, pressed on row 4");
    }

    void buildDragGrid (int x, int& y, int width)
    {
        auto area = section (x, y, width, 140, "Drag grid: items at rest and disabled, in a slot of three cells", sheetBackground);
        // One row of three cells, with no owner passed.
        auto slot = std::make_unique<corvel::DraggableComponentsSlot> (nullptr, 1, 3);

        for (int i = 0; i < 2; ++i)
        {
            auto* item = makeSheetDraggable (i == 0 ? "Bit-crusher" : "Wave-crusher (disabled)");
            // Items fill cells 0 and 1, leaving the third cell empty.
            slot->addItem (item, 0, i);
            // The second item is disabled after it is added, and the caption says so.
            item->setEnabled (i == 0);
        }

        // Sized once the items are in: the layout then places them at once, unanimated.
        add (std::move (slot), { area.getX() + 20, area.getY() + 10, 600, 120 });
    }

    CorvelLookAndFeel& look;
    corvel::PluginProcessor& processor;
    Fonts fonts;
    std::vector<Caption> captions;
    // Each panel's rectangle and fill colour, painted in paint before the captions.
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> panels;
    // Read by the widgets and drawings below, so destroyed after them.
    std::vector<std::unique_ptr<corvel::PresetsBanksTreeComponent>> trees;
    // The four values the progress bars read, one per bar.
    double progress[4] {};
    std::vector<std::unique_ptr<juce::Component>> owned;
    // The running y of each column at the end of its build; the taller one sets the sheet's
    // height.
    int leftBottom = 0, rightBottom = 0;
};

const SheetRegistration widgetSheetRegistration ("widgets", [] (SheetContext& context)
{
    // The freezer lists a real processor's parameters.
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    // The sheet draws with the context's look, and the result of writePng is the registration's
    // result.
    WidgetSheet sheet (context.look, *processor);
    return writePng (sheet, context.folder.getChildFile ("widgets.png"));
});
}
}
