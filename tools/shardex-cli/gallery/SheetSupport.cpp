/*
 * Shared helpers for the gallery sheets: a name-keyed registry that each sheet's static
 * registration fills, language and processor setup, parameter helpers, output as PNG files or
 * probe lines, and ways to draw widgets in a given state without a display. Menus are drawn from
 * their model row by row. Buttons are put into a state by feeding their animator mouse events and
 * timer ticks by hand.
 */
#include "gallery/SheetSupport.h"

#include "core/platform/FolderScan.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "plugin/ShardexPlugin.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace gallery
{
namespace
{
std::map<juce::String, SheetRenderer>& registry()
{
    // A function-local static exists before the first registration from another file's static
    // object uses it, whatever order the files are initialised in.
    static std::map<juce::String, SheetRenderer> sheets;
    return sheets;
}
}

SheetRegistration::SheetRegistration (const char* name, SheetRenderer renderer)
{
    // A second registration under the same name replaces the first.
    registry()[name] = std::move (renderer);
}

const std::map<juce::String, SheetRenderer>& getSheets()
{
    return registry();
}

void removeSampleFolder (const juce::File& folder)
{
    corvel::folderscan::Options options;
    options.what = corvel::folderscan::What::filesAndFolders;
    options.includeHidden = true;
    options.followLinks = false;
    // Links are listed but not entered, so only what lies inside the folder is deleted.
    auto entries = corvel::folderscan::scan (folder, options);

    // Longest paths first: what a folder holds goes before the folder.
    std::sort (entries.begin(), entries.end(), [] (const corvel::folderscan::Entry& a, const corvel::folderscan::Entry& b)
    {
        // A child's path is its parent's path plus more, so it always sorts first, and each folder
        // is empty by the time its turn comes.
        return a.file.getFullPathName().length() > b.file.getFullPathName().length();
    });

    for (auto& entry : entries)
        entry.file.deleteFile();

    folder.deleteFile();
}

void applySheetLanguage (const SheetContext& context)
{
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);
}

std::unique_ptr<ShardexProcessor> makeSheetProcessor (const SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    processor->getLocalisation().setLanguage (context.language);
    return processor;
}

void setNormalisedValue (ShardexProcessor& processor, const char* parameterID, float normalised)
{
    // An unknown ID does nothing.
    if (auto* parameter = processor.getParameterTree().getParameter (parameterID))
        parameter->setValueNotifyingHost (normalised);
}

void setSampleStepLevels (ShardexProcessor& processor, int sequencer)
{
    for (int i = 0; i < 16; ++i)
    {
        auto& level = *processor.getParameterTree().getParameter ("stepSequencer" + juce::String (sequencer) + "StepGain"
                                                                 + juce::String (i) + "L");
        // The plain levels (i * 37) % 100 differ at all 16 steps, for example step 3 gives 111 %
        // 100 = 11. Each is converted to the parameter's 0 to 1 range before being set.
        level.setValueNotifyingHost (level.convertTo0to1 ((float) ((i * 37) % 100)));
    }
}

juce::String hex (int value)
{
    // Padded to eight digits, so 255 gives "0x000000ff".
    return "0x" + juce::String::toHexString (value).paddedLeft ('0', 8);
}

juce::String probeLine (const juce::String& what, juce::Colour expected, juce::Point<int> inSheet)
{
    // Blanks become dashes so that "text colour" becomes "text-colour" and stays one tab-separated
    // column.
    return what.replaceCharacter (' ', '-') + "\t" + hex ((int) expected.getARGB()) + "\t" + juce::String (inSheet.x) + "\t"
           + juce::String (inSheet.y);
}

bool writePng (juce::Component& sheet, const juce::File& file)
{
    auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
    // A FileOutputStream writes after what the file already holds, so any old picture is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "shardex-cli: cannot write " << file.getFullPathName() << std::endl;
        return false;
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return true;
}

juce::Image drawMenu (juce::LookAndFeel& look, const juce::PopupMenu& menu, int minimumWidth, int standardHeight,
                      const juce::String& highlighted)
{
    struct Row { const juce::PopupMenu::Item* item; int height; };
    std::vector<Row> rows;
    int width = minimumWidth, height = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize (item.text, item.isSeparator, standardHeight, w, h);

        if (item.isSectionHeader)
            h += h / 2;  // as JUCE lays out a section's name

        // The widest ideal item width plus 20 wins, but never less than minimumWidth. A section
        // header 20 high becomes 30.
        width = juce::jmax (width, w + 20);
        rows.push_back ({ &item, h });
        height += h;
    }

    // An empty menu measures 0 high, so the image is kept at least 1 pixel tall.
    juce::Image image (juce::Image::ARGB, width, juce::jmax (1, height), true);
    juce::Graphics g (image);
    look.drawPopupMenuBackground (g, width, height);
    int y = 0;

    for (auto& row : rows)
    {
        const auto& item = *row.item;
        const juce::Rectangle<int> area (0, y, width, row.height);

        if (item.isSectionHeader)
            look.drawPopupMenuSectionHeader (g, area, item.text);
        else
            look.drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, item.text == highlighted, item.isTicked,
                                    item.subMenu != nullptr, item.text, {}, nullptr,
                                    item.colour.isTransparent() ? nullptr : &item.colour);

        y += row.height;
    }

    return image;
}

juce::MouseEvent makeMouseEvent (juce::Component& c, juce::ModifierKeys mods)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The mouse-down position and time are the event's own, with one click and no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, centre, now, 1, false };
}

void showInteraction (juce::Button& button, corvel::ComponentMouseAnimator* animator, Interaction interaction)
{
    auto settle = [animator]
    {
        // Ten timer ticks, which is 400 ms of transitions at the 40 ms timer. With no animator it
        // does nothing.
        for (int tick = 0; animator != nullptr && tick < 10; ++tick)
            animator->timerCallback();
    };

    // Settling first finishes any transition already under way, so the result does not depend on
    // earlier calls.
    settle();

    // Rest sends no events, hover sends an enter, and press sends an enter and then a left-button
    // down, each settled in turn.
    if (animator != nullptr && interaction != Interaction::rest)
    {
        animator->mouseEnter (makeMouseEvent (button, {}));
        settle();
    }

    if (animator != nullptr && interaction == Interaction::press)
    {
        animator->mouseDown (makeMouseEvent (button, juce::ModifierKeys::leftButtonModifier));
        settle();
    }

    // The button's own state is set last, so a button without an animator still shows the state.
    button.setState (interaction == Interaction::rest ? juce::Button::buttonNormal
                                                      : (interaction == Interaction::hover ? juce::Button::buttonOver
                                                                                           : juce::Button::buttonDown));
}

std::unique_ptr<AnimatedSlider> makeSampleSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition box,
                                                  double value, const corvel::ControlStyle& controlStyle)
{
    auto s = std::make_unique<AnimatedSlider> (style, box);
    s->animator.attachTo (s.get(), 120, true);
    s->setRange (0.0, 1.0, 0.01);
    s->setDoubleClickReturnValue (true, 0.5);

    // A two-value slider ignores value.
    if (style == juce::Slider::TwoValueHorizontal)
        s->setMinAndMaxValues (0.25, 0.7, juce::dontSendNotification);
    else
        s->setValue (value, juce::dontSendNotification);

    corvel::ControlStyle::set (*s, controlStyle);
    return s;
}

corvel::ControlStyle withValueFill (corvel::ControlStyle::ValueFill fill)
{
    corvel::ControlStyle style;
    style.valueFill = fill;
    return style;
}
}
