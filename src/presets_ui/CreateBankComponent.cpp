#include "presets_ui/CreateBankComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/SavePresetComponent.h"

namespace corvel
{
CreateBankComponent::CreateBankComponent (SavePresetComponent& owner)
    : dialog (&owner)
{
    bankNameEditor.addListener (this);
    addAndMakeVisible (bankNameEditor);

    for (auto* button : { &createButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The windows look draws a label's text at a share of its height: two lines fit.
    reasonLabel.setJustificationType (juce::Justification::centredLeft);
    reasonLabel.setBorderSize ({});
    corvel::ControlStyle reasonStyle;
    reasonStyle.fontScale = 0.68f;
    corvel::ControlStyle::set (reasonLabel, reasonStyle);
    addChildComponent (reasonLabel);

    createButton.setEnabled (false);
    retranslate();
    lookAndFeelChanged();
}

void CreateBankComponent::retranslate()
{
    createButton.setButtonText (TRANS ("create bank"));
    cancelButton.setButtonText (TRANS ("cancel"));
    showPlaceholder (TRANS ("new bank name"));
    // The buttons are as wide as their texts.
    resized();
}

void CreateBankComponent::showPlaceholder (const juce::String& text)
{
    // In the look's accent, whatever the theme.
    bankNameEditor.setTextToShowWhenEmpty (text, findColour (colourIds::accent).darker (0.2f));
}

CreateBankComponent::~CreateBankComponent()
{
    bankNameEditor.removeListener (this);

    for (auto* button : { &createButton, &cancelButton })
        button->removeListener (this);
}

void CreateBankComponent::focusBankName()
{
    bankNameEditor.selectAll();

    if (bankNameEditor.isShowing())
        bankNameEditor.grabKeyboardFocus();
}

void CreateBankComponent::showReason (const juce::String& reason)
{
    reasonLabel.setText (reason, juce::dontSendNotification);
    reasonLabel.setVisible (reason.isNotEmpty());
    resized();

    // Back to the name, to mend it.
    if (reason.isNotEmpty() && bankNameEditor.isShowing())
        bankNameEditor.grabKeyboardFocus();
}

//==============================================================================
void CreateBankComponent::buttonClicked (juce::Button* button)
{
    if (dialog == nullptr)
        return;

    if (button == &createButton)
        dialog->createBank (bankNameEditor.getText());
    else if (button == &cancelButton)
        dialog->closeCreateBankPanel();
}

void CreateBankComponent::textEditorTextChanged (juce::TextEditor&)
{
    createButton.setEnabled (bankNameEditor.getTotalNumChars() > 0);

    // The reason was for the name as it was.
    if (isShowingReason() && dialog != nullptr)
        dialog->showCreateBankReason ({});
}

void CreateBankComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (createButton.isEnabled())
        buttonClicked (&createButton);
}

//==============================================================================
void CreateBankComponent::resized()
{
    // The row keeps the bottom of the panel; a reason takes the upper half above it, its text
    // as high as the field's.
    const int w = getWidth(), h = isShowingReason() ? getHeight() / 2 : getHeight();
    const int rowTop = getHeight() - h;
    const int buttonHeight = juce::roundToInt (0.685f * (float) h), margin = juce::roundToInt (0.13f * (float) h);
    const int top = (int) ((float) (h - buttonHeight) * 0.5f);
    const int rowHeight = juce::jmax (h - 2 * top, 0), usable = juce::jmax (w - 2 * margin, 0);

    const int cancelWidth = juce::jmin (cancelButton.getBestWidthForHeight (buttonHeight), usable);
    cancelButton.setBounds (margin + usable - cancelWidth, rowTop + top, cancelWidth, rowHeight);

    const int left = usable - cancelWidth < margin ? 0 : usable - cancelWidth - margin;
    const int createWidth = juce::jmin (createButton.getBestWidthForHeight (buttonHeight), left);
    createButton.setBounds (margin + left - createWidth, rowTop + top, createWidth, rowHeight);

    bankNameEditor.setBounds (margin, rowTop + top, juce::jmax (left - createWidth - margin, 0), rowHeight);
    const juce::Font font (juce::jlimit (0.1f, 10000.0f, 0.9f * (float) rowHeight));
    bankNameEditor.setFont (font);
    bankNameEditor.applyFontToAllText (font);

    // The reason lines up with the field, over the whole row's width, and wraps onto a second
    // line when one is too short for it.
    reasonLabel.setBounds (margin, top, usable, juce::jmax (0, rowTop - top));
}

void CreateBankComponent::lookAndFeelChanged()
{
    // Dark on the panel's light grey whatever the theme, as the field's text is.
    reasonLabel.setColour (juce::Label::textColourId, findColour (juce::TextEditor::textColourId));
    showPlaceholder (bankNameEditor.getTextToShowWhenEmpty());
    bankNameEditor.setColour (juce::TextEditor::outlineColourId, findColour (juce::TextEditor::outlineColourId).darker (0.4f));
    bankNameEditor.applyColourToAllText (bankNameEditor.findColour (juce::TextEditor::textColourId));
    // The look gives the buttons' texts their widths.
    resized();
}

void CreateBankComponent::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Path body;
    body.addRoundedRectangle (0.0f, 1.0f, w, juce::jmax (h - 1.0f, 0.0f), 4.0f, 4.0f, false, false, true, true);
    g.setColour (juce::Colours::lightgrey.darker (0.1f));
    g.fillPath (body);

    g.setColour (juce::Colours::lightgrey.darker (0.3f));
    g.fillRect (0.0f, 0.0f, w, look->hiResDrawing ? 0.5f : 1.0f);
}
}
