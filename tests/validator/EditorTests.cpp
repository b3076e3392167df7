// Each format's editor in a real window on the display, as a host shows it: opened, resized
// and closed over and over, and two instances' editors open at once. These need an X server:
// CTest runs them under xvfb-run on their own (host.validator_editors), and the rest of the
// validator without them.

#include "HostedPlugin.h"
#include "gui/DisplaySupport.h"

namespace shardex::validator
{
namespace
{
using shardex::test::pumpMessagesUntil;
using shardex::test::saveScreenshot;

/** Lets the message loop run for a while. */
void pumpFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

/** A host's window around a plug-in's editor, following the editor's size. */
struct HostWindow : juce::Component, private juce::ComponentListener
{
    HostWindow (juce::AudioProcessorEditor& e, juce::Point<int> position) : editor (e)
    {
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
        setBounds (juce::Rectangle<int> (position, position + juce::Point<int> (editor.getWidth(), editor.getHeight())));
        addToDesktop (0);
        setVisible (true);
        pumpMessagesUntil ([this] { return isShowing(); });
    }

    ~HostWindow() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
        removeFromDesktop();
    }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (editor.getWidth(), editor.getHeight());
    }

    juce::AudioProcessorEditor& editor;
};

void closeEditor (juce::AudioPluginInstance& p, juce::AudioProcessorEditor* editor)
{
    // JUCE's hosting side (its X embedding of the plug-in's window) answers a change of that
    // window with a call it posts to itself holding the embedding by a raw pointer: those calls
    // must run before the embedding goes with the editor, or they reach freed memory.
    pumpFor (150);
    p.editorBeingDeleted (editor);
    delete editor;
}

class HostedEditor : public HostedPluginTest
{
};
}

TEST_P (HostedEditor, OpensResizesAndClosesTwentyTimes)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (p->hasEditor());

    const juce::Point<int> sizes[] = { { 1100, 579 }, { 800, 421 }, { 1300, 684 } };
    int threadsAfterFirstEditor = 0;

    for (int round = 0; round < 20; ++round)
    {
        auto* editor = p->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr) << "round " << round;
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        // A new instance opens at the product's first size; later rounds at the last one.
        if (round == 0)
        {
            EXPECT_EQ (editor->getWidth(), 1100);
            EXPECT_EQ (editor->getHeight(), 579);
        }

        {
            HostWindow window (*editor, { 10, 10 });
            pumpFor (round == 0 ? 1000 : 100);

            if (round == 0)
                saveScreenshot (juce::String ("editor-") + GetParam().name, window.getScreenBounds());

            const auto size = sizes[round % 3];
            editor->setSize (size.x, size.y);
            pumpFor (100);
            EXPECT_EQ (editor->getWidth(), size.x) << "round " << round;
            EXPECT_EQ (editor->getHeight(), size.y) << "round " << round;
            EXPECT_EQ (window.getWidth(), editor->getWidth()) << "round " << round;
        }

        closeEditor (*p, editor);
        pumpFor (20);

        if (round == 0)
            threadsAfterFirstEditor = shardex::test::countThreads();
    }

    // The browsers' banks trees list their folders on threads of their own, which go with
    // the editors that made them: no thread is left that the first editor did not leave.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shardex::test::countThreads() <= threadsAfterFirstEditor; }))
        << shardex::test::countThreads() << " threads, " << threadsAfterFirstEditor << " after the first editor";

    // The instance still works once its editor has come and gone.
    settle (*p);
}

TEST_P (HostedEditor, TwoInstancesShowTheirEditorsAtOnce)
{
    // Closed in the order they opened, then the other way round: the shared looks must not go
    // with the first editor to close.
    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "first closes first" : "second closes first");
        auto first = load(), second = load();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        auto* firstEditor = first->createEditorIfNeeded();
        auto* secondEditor = second->createEditorIfNeeded();
        ASSERT_NE (firstEditor, nullptr);
        ASSERT_NE (secondEditor, nullptr);

        auto left = std::make_unique<HostWindow> (*firstEditor, juce::Point<int> { 10, 10 });
        auto right = std::make_unique<HostWindow> (*secondEditor, juce::Point<int> { 710, 400 });
        firstEditor->setSize (680, 358);
        secondEditor->setSize (680, 358);
        pumpFor (1000);
        EXPECT_TRUE (left->isShowing() && right->isShowing());

        if (firstClosesFirst)
            saveScreenshot (juce::String ("two-editors-") + GetParam().name);

        // The one left open keeps showing and drawing.
        auto& closing = firstClosesFirst ? left : right;
        auto& staying = firstClosesFirst ? right : left;
        closing = nullptr;
        closeEditor (firstClosesFirst ? *first : *second, firstClosesFirst ? firstEditor : secondEditor);
        pumpFor (200);
        EXPECT_TRUE (staying->isShowing());
        staying->editor.repaint();
        pumpFor (100);

        staying = nullptr;
        closeEditor (firstClosesFirst ? *second : *first, firstClosesFirst ? secondEditor : firstEditor);
        pumpFor (100);
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, HostedEditor, ::testing::ValuesIn (allFormats()), formatName);
}
