/*
 * Builds and runs a modal notice. Each call to showProgress or addButton re-sizes the window
 * through updateLayout, which measures the title, message, bar and buttons and then places them
 * via resized. open() centres the window on the primary display and makes it modal; when a bar
 * exists, it also polls the progress reader on the editor tick into shownProgress, the value the
 * bar reads. A button click closes the window and later hands the button's index to onClosed from
 * the message loop. close() undoes open(), and the destructor calls it too.
 */
#include "controls/NoticeWindow.h"
#include "controls/EditorTick.h"

namespace corvel
{
namespace
{
constexpr int margin = 20, gap = 12, titleHeight = 26, barHeight = 22, minimumWidth = 350, preferredWidth = 460,
              maximumWidth = 900;
}

NoticeWindow::NoticeWindow (const juce::String& title, const juce::String& text, juce::LookAndFeel& look)
    : juce::Component (title), message (text)
{
    // The look must be set before updateLayout, which takes every font and the button height from
    // it; the destructor clears it again.
    setLookAndFeel (&look);
    setOpaque (true);
    updateLayout();
}

NoticeWindow::~NoticeWindow()
{
    close();
    setLookAndFeel (nullptr);
}

void NoticeWindow::showProgress (std::function<double()> read)
{
    readProgress = std::move (read);
    // Filled before the bar exists, so a bar added while the task already runs starts at the
    // current value rather than at 0.
    shownProgress = readClamped();
    bar = std::make_unique<juce::ProgressBar> (shownProgress);
    addAndMakeVisible (*bar);
    updateLayout();
}

void NoticeWindow::addButton (const juce::String& text)
{
    auto* button = buttons.add (std::make_unique<juce::TextButton> (text));
    const int index = buttons.size() - 1;
    button->onClick = [this, index]
    {
        close();

        // Called from the message loop, so that the owner may delete the window.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<NoticeWindow> (this), index]
        {
            if (safeThis != nullptr && safeThis->onClosed)
            {
                // Copied first: if the callback deletes the window, onClosed is destroyed with it,
                // while the copy keeps running.
                auto callback = safeThis->onClosed;
                callback (index);
            }
        });
    };
    addAndMakeVisible (button);
    updateLayout();
}

void NoticeWindow::open (std::function<void (int)> closedCallback)
{
    // A second open while the window is modal is ignored and keeps the first onClosed.
    if (isCurrentlyModal (false))
        return;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        setCentrePosition (display->userArea.getCentre());
        addToDesktop (getLookAndFeel().getAlertBoxWindowFlags());
    }

    onClosed = std::move (closedCallback);
    shownProgress = readClamped();
    // Its buttons take the keys (return, escape) where it is on screen.
    enterModalState (isOnDesktop() && ! buttons.isEmpty());

    if (bar != nullptr)
    {
        // progressPoll holds the registration until close() resets it, so the reader is asked only
        // while the window is open.
        progressPoll = InstanceTick::Registration (editortick::of (*this), [this]
        {
            shownProgress = readClamped();
            return true;
        });
        progressPoll.requestTick();
    }
}

void NoticeWindow::close()
{
    // The poll goes first, so no tick reads progress for a closed window.
    progressPoll.reset();

    if (isCurrentlyModal (false))
        exitModalState (0);

    if (isOnDesktop())
        removeFromDesktop();

    setVisible (false);
}

void NoticeWindow::paint (juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    g.fillAll (findColour (juce::AlertWindow::backgroundColourId));
    auto area = getLocalBounds().reduced (margin);

    if (getName().isNotEmpty())
    {
        g.setColour (findColour (juce::AlertWindow::textColourId));
        g.setFont (look.getAlertWindowTitleFont());
        g.drawFittedText (getName(), area.removeFromTop (titleHeight), juce::Justification::centred, 1);
        area.removeFromTop (gap);
    }

    if (message.isNotEmpty())
        messageLayout.draw (g, area.removeFromTop ((int) std::ceil (messageLayout.getHeight())).toFloat());

    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (getLocalBounds());
}

void NoticeWindow::resized()
{
    messageLayout = layoutMessage (getWidth() - 2 * margin);
    auto area = getLocalBounds().reduced (margin);

    if (getName().isNotEmpty())
        area.removeFromTop (titleHeight + gap);

    if (message.isNotEmpty())
        area.removeFromTop ((int) std::ceil (messageLayout.getHeight()) + gap);

    if (bar != nullptr)
        bar->setBounds (area.removeFromTop (barHeight));

    const int buttonHeight = getLookAndFeel().getAlertWindowButtonHeight();
    // Starting at minus one gap makes total the buttons' widths plus the gaps between them:
    // buttons of 80 and 100 give -12 + 92 + 112 = 192, which is then centred on the area.
    int total = -gap;

    for (auto* b : buttons)
    {
        b->changeWidthToFitText (buttonHeight);
        b->setSize (juce::jmax (b->getWidth(), 80), buttonHeight);
        total += b->getWidth() + gap;
    }

    int x = area.getCentreX() - total / 2;

    for (auto* b : buttons)
    {
        b->setTopLeftPosition (x, area.getY());
        x += b->getWidth() + gap;
    }
}

double NoticeWindow::readClamped() const
{
    // Without a reader the value is 0, and a reader's 1.3 is shown as 1.
    return readProgress ? juce::jlimit (0.0, 1.0, readProgress()) : 0.0;
}

juce::TextLayout NoticeWindow::layoutMessage (int width) const
{
    juce::AttributedString text;
    text.append (message, getLookAndFeel().getAlertWindowMessageFont(), findColour (juce::AlertWindow::textColourId));
    text.setJustification (juce::Justification::centredTop);
    juce::TextLayout layout;
    layout.createLayout (text, (float) juce::jmax (1, width));
    return layout;
}

void NoticeWindow::updateLayout()
{
    auto& look = getLookAndFeel();
    int width = juce::jmax (minimumWidth, look.getAlertWindowTitleFont().getStringWidth (getName()) + 2 * margin);

    if (message.isNotEmpty())
    {
        // Wide enough for the longest word (a folder's path) and, up to a point, for the
        // whole message on few lines.
        const auto font = look.getAlertWindowMessageFont();
        int longestWord = 0;

        for (auto& word : juce::StringArray::fromTokens (message, false))
            longestWord = juce::jmax (longestWord, font.getStringWidth (word));

        // For example, a 1000-pixel message with a 300-pixel longest word gives max(350, 460, 340)
        // = 460, while a 1200-pixel path raises the width to the cap of 900.
        width = juce::jmax (width, juce::jmin (preferredWidth, font.getStringWidth (message) + 2 * margin),
                            juce::jmin (maximumWidth, longestWord + 2 * margin));
    }

    int height = 2 * margin;

    if (getName().isNotEmpty())
        height += titleHeight + gap;

    if (message.isNotEmpty())
        height += (int) std::ceil (layoutMessage (width - 2 * margin).getHeight()) + gap;

    if (bar != nullptr)
        height += barHeight + gap;

    if (! buttons.isEmpty())
        height += look.getAlertWindowButtonHeight() + gap;

    setSize (width, height - gap);
    // setSize calls resized only when the size changes, so a button added without a size change
    // would otherwise stay unplaced.
    resized();
}
}
