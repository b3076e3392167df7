#include "unit/support/TestSupport.h"

#include "controls/ExtendedComboBox.h"
#include "controls/LanguageWatch.h"
#include "controls/Retranslatable.h"
#include "core/LocalisedStringsManager.h"

#include <gtest/gtest.h>

namespace
{
/** Writes its name down when it is told to translate its texts again. */
struct Translated : juce::Component,
                    corvel::Retranslatable
{
    Translated (juce::StringArray& l, const juce::String& name) : log (l) { setName (name); }

    void retranslate() override { log.add (getName()); }

    juce::StringArray& log;
};
}

// After another table is installed, and only then, on the next tick: every component of the
// tree, hidden or a tabbed component's page out of the tree, children before their parents.
TEST (LanguageWatch, TranslatesTheWholeTreeChildrenFirstOnceAnotherTableIsInstalled)
{
    juce::StringArray log;
    Translated root (log, "root"), panel (log, "panel"), knob (log, "knob"), hidden (log, "hidden"), shownPage (log, "shown page"),
        otherPage (log, "other page");
    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    root.addAndMakeVisible (panel);
    panel.addAndMakeVisible (knob);
    root.addChildComponent (hidden);
    root.addAndMakeVisible (tabs);
    tabs.addTab ("a", juce::Colours::grey, &shownPage, false);
    tabs.addTab ("b", juce::Colours::grey, &otherPage, false);
    tabs.setCurrentTabIndex (0);
    ASSERT_EQ (otherPage.getParentComponent(), nullptr);

    corvel::InstanceTick tick;
    corvel::LanguageWatch watch (root, tick);
    tick.tickNow();
    EXPECT_TRUE (log.isEmpty()) << "no table installed since the watch began";

    corvel::LocalisedStringsManager language (nullptr);
    ASSERT_TRUE (language.setLanguage ("fr"));
    EXPECT_TRUE (log.isEmpty()) << "nothing before the tick";

    tick.tickNow();
    EXPECT_EQ (log, juce::StringArray ({ "knob", "panel", "hidden", "shown page", "other page", "root" }));

    log.clear();
    tick.tickNow();
    EXPECT_TRUE (log.isEmpty()) << "the same table again translates nothing";

    language.setLanguage ("en");
    EXPECT_TRUE (watch.update()) << "a look by hand does what the tick does";
    EXPECT_EQ (log.size(), 6);
}

// A box of translated items named anew: the choice stays and shows its new text, and no
// listener hears of it (an attachment would write its parameter).
TEST (ExtendedComboBox, ItemsNamedAgainKeepTheChoiceShowItAndTellNobody)
{
    struct Changes : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override { ++count; }
        int count = 0;
    } changes;

    corvel::ExtendedComboBox box;
    box.setItemTexts ({ "Always", "Never" });
    EXPECT_EQ (box.getNumItems(), 2);
    box.setSelectedId (2, juce::dontSendNotification);
    box.addListener (&changes);

    box.setItemTexts ({ "Toujours", "Jamais" });
    shardex::test::runMessagesPostedSoFar();

    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (box.getText(), "Jamais");
    EXPECT_EQ (changes.count, 0);
    box.removeListener (&changes);
}
