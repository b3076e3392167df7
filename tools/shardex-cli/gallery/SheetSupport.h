#pragma once

#include "lookandfeel/AnimatedComponent.h"
#include "lookandfeel/AnimatedSlider.h"
#include "lookandfeel/ComponentMouseAnimator.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ShardexProcessor;

/*  The console tool's gallery: sheets of what the interface draws, rendered offscreen so that
    a developer (or CI) can look at them without a display. Each sheet lives in a file of its
    own in this folder and registers itself with a SheetRegistration. */
namespace gallery
{
/** What a sheet is rendered with: the installed framework look, the output folder, the
    interface language and the product theme (0 dark, 1 light) for sheets that show one. */
struct SheetContext
{
    corvel::CorvelLookAndFeel& look;
    juce::File folder;
    juce::String language;
    int theme = 0;
};

/** Installs the sheet's interface language (JUCE's translations are process-wide). */
void applySheetLanguage (const SheetContext&);

/** The product's processor for a sheet, made as a host makes it. A new processor installs
    the language of the settings, so the sheet's language is given to it afterwards (its own
    localisation is what the preferences page shows). */
std::unique_ptr<ShardexProcessor> makeSheetProcessor (const SheetContext&);

/** Sets the parameter of that ID, if the processor has one, to a normalised value as a host
    would. */
void setNormalisedValue (ShardexProcessor&, const char* parameterID, float normalised);

/** Step levels of a step sequencer that show the bars' fill at many heights. */
void setSampleStepLevels (ShardexProcessor&, int sequencer);

/** Renders one sheet (or a few files of one kind) into the context's folder; false on failure. */
using SheetRenderer = std::function<bool (SheetContext&)>;

/** Adds a sheet to the gallery; sheets render in the order of their names. Made as a static
    object of the sheet's own file. */
struct SheetRegistration
{
    SheetRegistration (const char* name, SheetRenderer renderer);
};

/** Every registered sheet, by name. */
const std::map<juce::String, SheetRenderer>& getSheets();

using Fonts = juce::SharedResourcePointer<corvel::CorvelLookAndFeel::SharedFonts>;

inline const juce::Colour sheetBackground { 0xff202124 }, sheetText { 0xffe8e8e8 }, sheetDimText { 0xff9a9a9a };

/** A colour id or colour as eight hexadecimal digits ("0x0c3298da"). */
juce::String hex (int value);

/** One line of a sheet's .tsv of probes: what (blanks made dashes), the colour the pixel at
    that point of the sheet's picture must have, and the point's x and y. */
juce::String probeLine (const juce::String& what, juce::Colour expected, juce::Point<int> inSheet);

/** Writes a snapshot of the component as a PNG file and says so on standard output. */
bool writePng (juce::Component& sheet, const juce::File& file);

/** Removes a folder the gallery made and everything in it, walked by our own folder walk as
    every folder is (links are removed, never followed). */
void removeSampleFolder (const juce::File& folder);

/** A popup menu's items as the look draws them, in their own colours, from the menu's own
    model (a real menu needs a display), with the item of that text highlighted. */
juce::Image drawMenu (juce::LookAndFeel&, const juce::PopupMenu&, int minimumWidth, int standardHeight,
                      const juce::String& highlighted);

/** A mouse event at the component's centre, for driving animators and widgets by hand. */
juce::MouseEvent makeMouseEvent (juce::Component& c, juce::ModifierKeys mods);

/** The three states a sheet shows a widget in. */
enum class Interaction
{
    rest,
    hover,
    press
};

/** Puts the button in the state, and its animator (when it has one) at the end of the
    transitions that lead there, as the 40 ms timer would have run them. */
void showInteraction (juce::Button&, corvel::ComponentMouseAnimator*, Interaction);

using corvel::AnimatedSlider;

/** A slider to show a look on: range 0 to 1, the value given (a two-value slider holds 0.25
    to 0.7), in the style given. */
std::unique_ptr<AnimatedSlider> makeSampleSlider (juce::Slider::SliderStyle, juce::Slider::TextEntryBoxPosition,
                                                  double value, const corvel::ControlStyle& = {});

/** The default style with the value's fill given. */
corvel::ControlStyle withValueFill (corvel::ControlStyle::ValueFill);
}
