#include "panels/FilesMenuComponent.h"
#include "engine/WavetableLoader.h"
#include "engine/WavetablePaths.h"
#include "lookandfeel/BuiltInPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** A folder of the menu: its listed files and sub-folders, in the order the loader lists
    them (natural path order). */
struct FilesMenuComponent::Folder
{
    juce::File folder;

    struct Entry
    {
        juce::String file;            // a listed file, or empty for a sub-folder
        int menuIndex = -1;           // the file's index in the menu files
        std::unique_ptr<Folder> sub;
    };

    std::vector<Entry> entries;

    Folder& subFolder (const juce::File& f)
    {
        for (auto& e : entries)
            if (e.sub != nullptr && e.sub->folder == f)
                return *e.sub;

        entries.push_back ({ {}, -1, std::make_unique<Folder>() });
        entries.back().sub->folder = f;
        return *entries.back().sub;
    }

    /** Gives every file its menu index, in menu order. */
    void number (juce::StringArray& filesInMenuOrder)
    {
        for (auto& e : entries)
        {
            if (e.sub != nullptr)
            {
                e.sub->number (filesInMenuOrder);
            }
            else
            {
                e.menuIndex = filesInMenuOrder.size();
                filesInMenuOrder.add (e.file);
            }
        }
    }
};

FilesMenuComponent::FilesMenuComponent (WavetableLoader& l, juce::UndoManager* um, corvel::InstanceTick& t,
                                        const juce::String& name)
    : loader (l), undoManager (um), tick (t)
{
    textButton.setName (name);
    textButton.setTriggeredOnMouseDown (true);
    textButton.addListener (this);
    addChildComponent (textButton);

    thumbnailButton = corvel::createAnimatedDrawableButton (*this, {}, juce::Colours::grey);
    thumbnailButton->addListener (this);
    makeArrows();

    loader.addChangeListener (this);
    changeListenerCallback (&loader);
    rebuildMenu();

    pointerFollower.follow (*this, tick, [this] { updateArrowVisibility(); });
    updateArrowVisibility();
}

FilesMenuComponent::~FilesMenuComponent()
{
    pointerFollower.stop();
    loader.removeChangeListener (this);
}

void FilesMenuComponent::makeArrows()
{
    const bool visible = previousArrow != nullptr && previousArrow->isVisible();
    auto arrow = corvel::loadBuiltInPath (corvel::BuiltInPath::chooserArrow);
    auto backwards = arrow;
    backwards.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));

    for (auto* button : { previousArrow.get(), nextArrow.get() })
        if (button != nullptr)
            button->removeListener (this);

    previousArrow = corvel::createAnimatedDrawableButton (*this, backwards, juce::Colours::grey);
    nextArrow = corvel::createAnimatedDrawableButton (*this, arrow, juce::Colours::grey);

    for (auto* button : { previousArrow.get(), nextArrow.get() })
    {
        button->addListener (this);
        button->setVisible (visible);
    }
}

void FilesMenuComponent::lookAndFeelChanged()
{
    // The buttons take their hover and press colours from the look as they are made: made
    // again in the look the chooser has now (its panel's, a new theme's).
    makeArrows();
    updateCurrentFileButton();
}

void FilesMenuComponent::setChooserTooltip (const juce::String& text)
{
    tooltip = text;
    textButton.setTooltip (text);
    thumbnailButton->setTooltip (text);
}

//==============================================================================
void FilesMenuComponent::selectFile (const juce::String& path, bool newTransaction)
{
    // Chosen from a menu built earlier: the file may have gone since.
    if (path.isEmpty() || WavetablePaths::samePath (path, currentFile) || ! WavetablePaths::isRegularFile (WavetablePaths::fileForPath (path)))
        return;

    if (newTransaction && undoManager != nullptr)
        undoManager->beginNewTransaction();

    currentFile = path;
    updateCurrentFileButton();

    // Its change message finds this file current and changes nothing more.
    loader.loadWavetable (path, undoManager);
    rebuildMenu();
}

void FilesMenuComponent::stepFile (int delta)
{
    const int n = menuFiles.size();

    if (n < 1)
        return;

    // From outside the list, next is the first file and previous the last.
    auto i = indexOfCurrentFile();

    if (i < 0 && delta < 0)
        i = n;

    selectFile (menuFiles[((i + delta) % n + n) % n], true);
}

int FilesMenuComponent::indexOfCurrentFile() const
{
    for (int i = 0; i < menuFiles.size(); ++i)
        if (WavetablePaths::samePath (menuFiles[i], currentFile))
            return i;

    return -1;
}

void FilesMenuComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Follows the loader (a preset, undo, redo, or the table finished loading) without
    // loading anything: a load here would add an undo step to whatever transaction is open.
    const auto current = loader.getCurrentWavetable();
    currentFile = current != nullptr ? current->getPath() : juce::String();
    updateCurrentFileButton();
}

//==============================================================================
void FilesMenuComponent::rebuildMenu()
{
    tree = std::make_unique<Folder>();
    tree->folder = WavetablePaths::fileForPath (loader.getWavesFolder());
    menuFiles.clearQuick();

    for (auto& file : loader.findWavetableFiles())
    {
        // The scan lists files below the folder as found, links unresolved.
        auto* folder = tree.get();
        juce::StringArray parts;
        parts.addTokens (file.getRelativePathFrom (tree->folder), juce::File::getSeparatorString(), {});

        for (int i = 0; i < parts.size() - 1; ++i)
            folder = &folder->subFolder (folder->folder.getChildFile (parts[i]));

        folder->entries.push_back ({ file.getFullPathName(), -1, nullptr });
    }

    tree->number (menuFiles);
    updateCurrentFileButton();
}

juce::PopupMenu FilesMenuComponent::createMenu()
{
    return tree != nullptr ? createFolderMenu (*tree) : juce::PopupMenu();
}

juce::PopupMenu FilesMenuComponent::createFolderMenu (const Folder& folder)
{
    juce::PopupMenu menu;
    const auto current = WavetablePaths::fileForPath (currentFile);

    for (auto& e : folder.entries)
    {
        if (e.sub != nullptr)
        {
            const bool ticked = current.isAChildOf (e.sub->folder);
            auto icon = std::make_unique<juce::DrawablePath>();
            icon->setPath (corvel::loadBuiltInPath (corvel::BuiltInPath::folder));
            icon->setFill (ticked ? juce::Colours::black : juce::Colours::lightgrey);
            menu.addSubMenu (e.sub->folder.getFileNameWithoutExtension(), createFolderMenu (*e.sub), true,
                             std::move (icon), ticked);
            continue;
        }

        const bool ticked = WavetablePaths::samePath (e.file, currentFile);
        juce::PopupMenu::Item item (juce::File (e.file).getFileNameWithoutExtension());
        item.itemID = e.menuIndex + 1;
        item.isTicked = ticked;
        item.image = createPicture (e.file, ticked ? juce::Colours::black : juce::Colours::lightgrey);
        menu.addItem (std::move (item));
    }

    return menu;
}

std::unique_ptr<juce::Drawable> FilesMenuComponent::createPicture (const juce::String& path, juce::Colour colour) const
{
    // The start-up had the cache make it (or this call does); a table still loading has none yet.
    const auto wavetable = getCachedWavetable (loader.getCache(), path);

    if (wavetable == nullptr || ! wavetable->hasFinishedLoading() || wavetable->getThumbnail().isEmpty())
        return nullptr;

    auto picture = std::make_unique<juce::DrawablePath>();
    picture->setPath (wavetable->getThumbnail());
    picture->setFill (colour);
    return picture;
}

void FilesMenuComponent::updateCurrentFileButton()
{
    const auto index = indexOfCurrentFile();
    const auto wavetable = index >= 0 ? getCachedWavetable (loader.getCache(), menuFiles[index]) : nullptr;
    const bool pictureReady = wavetable != nullptr && wavetable->hasFinishedLoading() && ! wavetable->getThumbnail().isEmpty();

    if (pictureReady)
    {
        thumbnailButton->removeListener (this);
        thumbnailButton = corvel::createAnimatedDrawableButton (*this, wavetable->getThumbnail(), juce::Colours::grey);
        thumbnailButton->setTooltip (tooltip);
        thumbnailButton->addListener (this);
        // Under the arrows, as the first one was.
        thumbnailButton->toBehind (previousArrow.get());
    }
    else
    {
        // A listed table still loading shows its name until its picture is there.
        textButton.setButtonText (index >= 0 ? juce::File (menuFiles[index]).getFileNameWithoutExtension() : "---");
    }

    showingPicture = pictureReady;
    textButton.setVisible (! pictureReady);
    thumbnailButton->setVisible (pictureReady);
    resized();
}

//==============================================================================
void FilesMenuComponent::buttonClicked (juce::Button* button)
{
    if (button == &textButton || button == thumbnailButton.get())
        showMenu();
    else if (button == previousArrow.get())
        stepFile (-1);
    else if (button == nextArrow.get())
        stepFile (1);
}

void FilesMenuComponent::showMenu()
{
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (&textButton)
                       .withMinimumWidth (textButton.getWidth())
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (textButton.getHeight())
                       .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>());

    // Nothing happens once the chooser is gone.
    void (*answer) (int, FilesMenuComponent*) = [] (int result, FilesMenuComponent* chooser)
    {
        if (chooser != nullptr)
            chooser->menuItemChosen (result);
    };

    createMenu().showMenuAsync (options, juce::ModalCallbackFunction::forComponent (answer, this));
}

void FilesMenuComponent::menuItemChosen (int result)
{
    if (result >= 1)
        selectFile (menuFiles[result - 1], true);
}

void FilesMenuComponent::updateArrowVisibility()
{
    // isEnabled asks the parents too.
    const bool show = isEnabled() && isMouseOver (true);

    if (previousArrow->isVisible() != show)
    {
        previousArrow->setVisible (show);
        nextArrow->setVisible (show);
    }
}

void FilesMenuComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int arrowWidth = juce::jmin (juce::roundToInt ((float) h * 0.65f), w);
    const int nextWidth = juce::jmin (juce::roundToInt ((float) h * 0.65f), w - arrowWidth);
    previousArrow->setBounds (0, 0, arrowWidth, h);
    nextArrow->setBounds (w - nextWidth, 0, nextWidth, h);

    const auto middle = juce::Rectangle<int> (arrowWidth, 0, juce::jmax (0, w - arrowWidth - nextWidth), h);
    textButton.setBounds (middle);
    thumbnailButton->setBounds (middle);
}
