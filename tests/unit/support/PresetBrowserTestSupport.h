#pragma once

#include "unit/support/LookTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/PresetsTable.h"
#include "presets_ui/PresetsTableModel.h"

namespace shardex::test
{
/** The browser's presets: user presets Bank/Warm (with author and description), Bank/Cold,
    MoonBank/x and Other/Full Moon, the factory preset F/Init, and the product on them, under
    the windows look as the browser has it. */
struct BrowserWorld : EditorPresetWorld
{
    BrowserWorld() { start(); }

    corvel::PluginWindowsLookAndFeel look;
    ScopedDefaultLook installed { look };

    juce::File warm = writeDescribedPreset (user.getChildFile ("Bank/Warm.qzpreset"), "Ann", "Slow and warm");
    juce::File cold = writePreset (user.getChildFile ("Bank/Cold.qzpreset"), "dry=\"-20\"");
    juce::File moon = writePreset (user.getChildFile ("MoonBank/x.qzpreset"));
    juce::File fullMoon = writePreset (user.getChildFile ("Other/Full Moon.qzpreset"));
    juce::File init = writePreset (factory.getChildFile ("F/Init.qzpreset"));

    int undoSteps() const { return processor->getUndoManager().getUndoDescriptions().size(); }
};

/** Stands in for a browser page: a table over every user and factory preset, its list
    renewed as the manager tells of changes. */
struct TableOwner : RecordingPresetListener
{
    explicit TableOwner (corvel::PresetFileManager& m) : manager (m)
    {
        table.setBounds (0, 0, 400, 300);
        refill();
        listenTo (manager);
    }

    void refill()
    {
        files = manager.getLists().getUserList();
        files.addArray (manager.getLists().getFactoryList());
        table.refreshContent();
    }

    void userListChanged (corvel::PresetFileManager&) override { refill(); }
    void presetRenamed (corvel::PresetFileManager&, const juce::File&, const juce::File&) override { refill(); }
    void presetDeleted (corvel::PresetFileManager&, const juce::File&, const juce::String&) override { refill(); }

    /** The rows as "bank/name". */
    juce::StringArray shown()
    {
        juce::StringArray rows;

        for (auto& path : table.getModel().getRows())
            rows.add (corvel::PresetsTableModel::getBankName (path) + "/" + juce::File (path).getFileNameWithoutExtension());

        return rows;
    }

    /** The cell of the preset's row in the column (2: its name), or null. */
    corvel::PresetsTableModel::PresetsTableLabel* cell (const juce::File& preset, int columnId = 2)
    {
        const auto row = table.getModel().indexOfPath (preset.getFullPathName());
        return dynamic_cast<corvel::PresetsTableModel::PresetsTableLabel*> (table.getListBox().getCellComponent (columnId, row));
    }

    corvel::PresetFileManager& manager;
    juce::StringArray files;
    corvel::PresetsTable table { manager, &files };
};

/** Lets the browser's walks of its roots come back: it then has the tabs of the roots that
    hold presets. */
inline bool rootsWalked (corvel::PresetsBrowserTabbedComponent& browser)
{
    return pumpMessagesUntil ([&] { return ! browser.isWalkingRoots(); });
}

/** Name, bank, author and description as the panel shows them, once it has read what it was
    asked to show. */
inline juce::String shownIn (corvel::PresetInfoComponent& info)
{
    pumpMessagesUntil ([&] { return ! info.isReading(); });
    return info.getNameField().getText() + " | " + info.getBankField().getText() + " | " + info.getAuthorField().getText()
           + " | " + info.getDescriptionField().getText();
}

/** A press of the left (or right) button on a cell, as the cell's mouse listeners hear it. */
inline juce::MouseEvent pressOn (juce::Component& cell, bool rightButton = false)
{
    const juce::Point<float> at (4.0f, 4.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods (rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &cell, &cell, now, at, now, 1, false };
}
}
