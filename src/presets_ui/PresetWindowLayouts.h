#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace corvel
{
class ButtonsListBox;
class PresetInfoComponent;
class PresetsBanksTreeComponent;
class PresetsBrowserTabbedComponent;
class RecentPresetsTableComponent;

/** Geometry and fonts of the preset windows, which each window applies to its parts when it is
    resized: functions of the windows' sizes only. Where a window is too small a size may come
    out negative; setBounds takes it as 0. How the parts are drawn is the looks' (their
    PresetInfoLookMethods and PresetsTableLookMethods). Message thread. */

struct SaveFormParts
{
    juce::Label& nameLabel;
    juce::TextEditor& nameEditor;
    juce::Label& authorLabel;
    juce::TextEditor& authorEditor;
    juce::Label& descriptionLabel;
    juce::TextEditor& descriptionEditor;
    juce::TextButton& newBankButton;
    juce::TextButton& saveButton;
    juce::TextButton& cancelButton;
    juce::Label& bankLabel;
    PresetsBanksTreeComponent* banksTree;
};

/** Two columns (name, bank tree | author, description) over a row of buttons: save and cancel
    at the right, new bank at the left. */
void layoutSaveForm (juce::Component& dialog, const SaveFormParts&);

/** The height of the save dialog's create-bank panel when open: an eighth of the dialog's. */
int getCreateBankPanelHeight (const juce::Component& dialog);

/** Two lines of text over cancel and replace, 26 pixels high whatever the dialog's size. */
void layoutReplacePanel (juce::Component& dialog, juce::Label& existsLabel, juce::Label& questionLabel,
                         juce::TextButton& cancelButton, juce::TextButton& replaceButton);

/** The message over a wrapped hint, "OK" centred under them. */
void layoutNoBankPanel (juce::Component& dialog, juce::Label& noBankLabel, juce::Label& pleaseSelectLabel,
                        juce::TextButton& okButton);

struct FreezerButtons
{
    juce::TextButton& saveAsDefault;
    juce::TextButton& recallDefault;
    juce::TextButton& clearAll;
    juce::TextButton& close;
};

/** The hint over the parameter list, two rows of two buttons at the bottom. */
void layoutFreezer (juce::Component& freezer, juce::Label& hint, ButtonsListBox& list, const FreezerButtons&);

struct InfoRow
{
    juce::Label& label;
    juce::TextEditor& value;
};

/** Name, bank and author rows in the left half, sized by the panel's font height (20-pixel
    rows before the browser first sets one); the description fills the right half. */
void layoutInfoPanel (PresetInfoComponent&, const std::array<InfoRow, 3>& rows, juce::TextEditor& descriptionValue);

/** The search box at the right of the tab bar, and row and header heights of every page. */
void layoutBrowser (PresetsBrowserTabbedComponent&, juce::TextEditor& searchBox, juce::Button& clearButton,
                    juce::Drawable& searchIcon, RecentPresetsTableComponent& recentPage);

/** The columns "Bank" (id 1) and "Preset Name" (id 2), stretched to the table's width, under
    a header 22 pixels high. */
void setupPresetsHeader (juce::TableHeaderComponent&);

/** The two columns' names in the interface language. */
void namePresetsColumns (juce::TableHeaderComponent&);

/** The captions of a preset's four fields ("Name:", "Bank:", "Author:", "Description:") in
    the interface language, as the save window and the browser's info panel show them. */
void namePresetFields (juce::Label& name, juce::Label& bank, juce::Label& author, juce::Label& description);
}
