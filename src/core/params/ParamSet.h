#pragma once

#include "core/params/Param.h"
#include "core/state/PresetStateManager.h"
#include "core/state/StateChangeNotifier.h"

namespace corvel
{
/**
    The framework parameters of a processor and their "PARAMS" element: one attribute per
    parameter saved in presets, named by its ID. Loading sets meta parameters first, skips
    frozen ones, and treats a missing or non-finite value as missing.
*/
class ParamSet : public PresetStateManager,
                 private Param::Listener
{
public:
    /** tick: the instance's, which tells the piece's listeners of changes made elsewhere. */
    explicit ParamSet (InstanceTick& tick);
    ~ParamSet() override;

    /** Takes ownership and listens to the parameter. */
    Param* addParam (std::unique_ptr<Param> param);

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

    bool hasPendingChange() const noexcept override { return notifier.isPending(); }
    void discardPendingChange() noexcept override { notifier.discardPending(); }

    int size() const noexcept { return params.size(); }
    Param* getParam (int index) const noexcept { return params[index]; }
    int indexOf (const juce::String& paramID) const { return paramIDs.indexOf (paramID); }
    const juce::StringArray& getParamIDs() const noexcept { return paramIDs; }

private:
    void paramValueChanged (Param&, int, double, double) override;
    void paramFrozenChanged (Param&, bool) override {}

    juce::StringArray paramIDs;
    juce::OwnedArray<Param> params;
    StateChangeNotifier notifier;
};
}
