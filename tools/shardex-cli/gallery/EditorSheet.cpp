#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "lookandfeel/ShardexLookAndFeel.h"

namespace gallery
{
namespace
{
/** A window look that draws every title bar as active or as inactive: a window that is not
    on the desktop is never active, so the picture chooses. */
template <class Look>
struct TitleBarStateLook : Look
{
    explicit TitleBarStateLook (bool a) : active (a) {}

    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override
    {
        this->drawTitleBarAs (active, window, g, w, h, titleSpaceX, titleSpaceW, icon, drawTitleTextOnLeft);
    }

    const bool active;
};

/** What a save dialog holds: labelled fields, a combo box, tick boxes (one disabled) and
    the two buttons. */
struct DialogContent : juce::Component
{
    DialogContent()
    {
        nameEditor.setText ("Glass Rain");
        bankBox.addItemList ({ "Textures", "Drums" }, 1);
        bankBox.setSelectedId (1);
        remember.setToggleState (true, juce::dontSendNotification);
        copy.setEnabled (false);
        copy.setToggleState (true, juce::dontSendNotification);

        for (juce::Component* c : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &bankLabel, &bankBox,
                                                                            &remember, &copy, &save, &cancel })
            addAndMakeVisible (c);
    }

    /** Typed text takes the colour of the moment: the window's, once it has its look. */
    void lookAndFeelChanged() override
    {
        nameEditor.applyColourToAllText (nameEditor.findColour (juce::TextEditor::textColourId));
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (16, 12);
        auto row = [&area] { auto r = area.removeFromTop (26); area.removeFromTop (10); return r; };

        auto nameRow = row();
        nameLabel.setBounds (nameRow.removeFromLeft (130));
        nameEditor.setBounds (nameRow);
        auto bankRow = row();
        bankLabel.setBounds (bankRow.removeFromLeft (130));
        bankBox.setBounds (bankRow.removeFromLeft (200));
        remember.setBounds (row());
        copy.setBounds (row());

        auto buttons = area.removeFromBottom (26);
        cancel.setBounds (buttons.removeFromRight (110));
        buttons.removeFromRight (10);
        save.setBounds (buttons.removeFromRight (110));
    }

    juce::Label nameLabel { {}, juce::translate ("Preset Name") }, bankLabel { {}, juce::translate ("Bank") };
    juce::TextEditor nameEditor;
    juce::ComboBox bankBox;
    juce::ToggleButton remember { juce::translate ("Don't ask me again") }, copy { juce::translate ("Copy to clipboard") };
    juce::TextButton save { juce::translate ("Save") }, cancel { juce::translate ("Cancel") };
};

/** What the about-and-preferences window holds: two tabs over a page of settings. */
struct TabbedContent : juce::Component
{
    explicit TabbedContent (juce::Colour tabColour)
    {
        auto page = std::make_unique<juce::Component>();
        checkBox.setToggleState (true, juce::dontSendNotification);
        for (auto* name : { "English", "Fran\xc3\xa7" "ais", "Espa\xc3\xb1" "ol", "Portugu\xc3\xaa" "s" })
            languageBox.addItem (juce::String (juce::CharPointer_UTF8 (name)), languageBox.getNumItems() + 1);

        languageBox.setSelectedId (1);

        for (juce::Component* c : std::initializer_list<juce::Component*> { &checkBox, &languageLabel, &languageBox })
            page->addAndMakeVisible (c);

        tabs.addTab (juce::translate ("About"), tabColour, new juce::Component(), true);
        tabs.addTab (juce::translate ("Language"), tabColour, page.release(), true);
        tabs.setCurrentTabIndex (1);
        tabs.setTabBarDepth (28);
        tabs.setOutline (0);
        addAndMakeVisible (tabs);
    }

    void resized() override
    {
        // A margin shows the window's own two-tone background around the panel.
        tabs.setBounds (getLocalBounds().reduced (12));
        auto area = juce::Rectangle<int> (16, 16, tabs.getWidth() - 32, 26);
        checkBox.setBounds (area);
        languageLabel.setBounds (area.translated (0, 40).withWidth (130));
        languageBox.setBounds (area.translated (130, 40).withWidth (200));
    }

    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::ToggleButton checkBox { juce::translate ("Automatically check for new versions") };
    juce::Label languageLabel { {}, juce::translate ("Language") };
    juce::ComboBox languageBox;
};

/** A window of the framework as the windows holder shows it, drawn offscreen: the title bar
    in the state the look draws, a resizable frame or a corner resizer, and the content. */
juce::Image snapshotWindow (juce::LookAndFeel& look, const juce::String& title, juce::Colour background,
                            std::unique_ptr<juce::Component> content, bool cornerResizer, int width, int height)
{
    juce::DocumentWindow window (title, background, juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton,
                                 false);
    window.setLookAndFeel (&look);
    window.setTitleBarHeight (26);
    window.setResizable (true, cornerResizer);
    window.setContentOwned (content.release(), false);
    window.setSize (width, height);

    auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    window.clearContentComponent();
    window.setLookAndFeel (nullptr);
    return image;
}

/** The product's window in the sheet's theme as it opens, and with the release notes of a newer version over it
    at a few sizes, each with its size as a caption; then the framework's windows in the two
    window looks, with active and inactive title bars. The editor is built as the host builds
    it, without its creator's update check, so the sheet asks no server. */
class EditorSheet : public juce::Component
{
public:
    EditorSheet (ShardexProcessor& processor, juce::LookAndFeel& defaultLook, int theme)
    {
        struct WindowShot { int width, height; bool notes; };
        juce::Colour windowBackground;

        for (auto window : { WindowShot { 1100, 579, false }, WindowShot { 1100, 579, true }, WindowShot { 800, 421, true },
                              WindowShot { 500, 263, true } })
        {
            // The window in the sheet's theme, as the instance's theme setting shows it.
            ShardexEditor editor (processor);
            editor.setTheme (theme == 0);
            editor.setSize (window.width, window.height);

            // What the windows holder gives every auxiliary window.
            windowBackground = editor.findColour (corvel::colourIds::windowBackground);

            if (window.notes)
            {
                auto& panel = editor.getChangeLogComponent();
                panel.setNotes ("Version 1.2.0\n\n- A wider wave-crusher\n- Presets load faster\n"
                                "- Fixed: the limiter's release at 96 kHz");

                // Over the main panel, as the editor shows notes that arrived.
                panel.toFront (false);
                panel.setVisible (true);
            }

            add (juce::String (window.width) + " x " + juce::String (window.height)
                     + (window.notes ? ", release notes open" : ", as it opens"),
                 editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));
        }

        // The last editor took JUCE's default look with it: fonts made by name need it back.
        juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);
        juce::Typeface::clearTypefaceCache();

        addWindows (windowBackground);
        setSize (1100 + 2 * margin, layOut());

        // The header bar of the first window, beside the maker's logo, is in the theme's colour.
        ShardexLookAndFeel themeLook;
        themeLook.applyTheme (themeLook, theme);
        const auto barFill = themeLook.findColour (corvel::colourIds::panelBackground);
        probes.add (probeLine ("header bar", barFill, shots.getReference (0).area.getTopLeft() + juce::Point<int> (4, 4)));
    }

    bool writeProbes (const juce::File& folder) const
    {
        return folder.getChildFile ("editor.tsv").replaceWithText (probes.joinIntoString ("\n") + "\n");
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        g.setFont (fonts->regular.withHeight (15.0f));

        for (auto& shot : shots)
        {
            g.setColour (sheetText);
            g.drawText (shot.caption, shot.area.withHeight (captionHeight).translated (0, -captionHeight),
                        juce::Justification::centredLeft);

            // The editor paints no background of its own: a frame shows where it ends.
            if (shot.framed)
            {
                g.setColour (sheetDimText);
                g.drawRect (shot.area.expanded (1));
            }

            g.drawImageAt (shot.image, shot.area.getX(), shot.area.getY());
        }
    }

private:
    struct Shot
    {
        juce::String caption;
        juce::Image image;
        bool framed = true;
        bool besideThePrevious = false;
        juce::Rectangle<int> area;
    };

    void add (const juce::String& caption, juce::Image image, bool framed = true, bool besideThePrevious = false)
    {
        shots.add ({ caption, std::move (image), framed, besideThePrevious, {} });
    }

    /** Each look's window twice, side by side: active with a resizable frame, inactive with a
        corner resizer. */
    void addWindows (juce::Colour background)
    {
        const int width = 540, height = 300;

        for (const bool active : { true, false })
        {
            TitleBarStateLook<corvel::PluginWindowsLookAndFeel> look (active);
            add (juce::String ("Windows look, ") + (active ? "active, resizable frame" : "inactive, corner resizer"),
                 snapshotWindow (look, juce::translate ("Presets"), background, std::make_unique<DialogContent>(), ! active,
                                 width, height),
                 false, ! active);
        }

        for (const bool active : { true, false })
        {
            TitleBarStateLook<corvel::AboutAndPrefsLookAndFeel> look (active);
            add (juce::String ("About-and-preferences look, ") + (active ? "active, resizable frame" : "inactive, corner resizer"),
                 snapshotWindow (look, juce::translate ("About"), background, std::make_unique<TabbedContent> (background),
                                 ! active, width, height),
                 false, ! active);
        }
    }

    /** Places every shot below the previous one, or beside it; the sheet's height. */
    int layOut()
    {
        int x = margin, y = margin + captionHeight, rowBottom = margin;

        for (int i = 0; i < shots.size(); ++i)
        {
            auto& shot = shots.getReference (i);

            if (shot.besideThePrevious && i > 0)
            {
                x += margin + shots.getReference (i - 1).image.getWidth();
            }
            else
            {
                x = margin;
                y = rowBottom + captionHeight;
            }

            shot.area = { x, y, shot.image.getWidth(), shot.image.getHeight() };
            rowBottom = juce::jmax (rowBottom, shot.area.getBottom() + margin);
        }

        return rowBottom;
    }

    static constexpr int margin = 20, captionHeight = 26;

    Fonts fonts;
    juce::Array<Shot> shots;
    juce::StringArray probes;
};

const SheetRegistration editorSheetRegistration ("editor", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);

    EditorSheet sheet (*processor, context.look, context.theme);
    return writePng (sheet, context.folder.getChildFile ("editor.png")) && sheet.writeProbes (context.folder);
});
}
}
