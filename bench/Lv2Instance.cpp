/*
 * Loads a plug-in's LV2 binary with dlopen, takes its first descriptor, instantiates it with a
 * URID map, a bounded-block-length feature and an options list giving the largest block, then
 * connects every port to buffers the object owns and activates it. The constructor stops at the
 * first failure and leaves handle null, which isValid reports; the destructor tears down only what
 * was made. restoreState turns the saved bytes into Base64 text and hands it to the plug-in's
 * restore through a callback that answers for one key. run rewrites the event output's header and
 * calls the descriptor's run.
 */
#include "Lv2Instance.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/state/state.h>

#include <dlfcn.h>


namespace shardex::bench
{
namespace
{
// JUCE's wrapper numbers its ports: the audio inputs, the audio outputs, then these.
constexpr int numAudioInputs = 2, numAudioOutputs = 2;
// With two audio inputs and two outputs, the event input is port 4, the event output 5, latency 6,
// free-wheel 7 and enabled 8.
enum ControlPort { eventsInPort = numAudioInputs + numAudioOutputs, eventsOutPort, latencyPort, freeWheelPort, enabledPort };
constexpr size_t eventsOutCapacity = 8192;
// The key JUCE's wrapper stores its state under: the plug-in's URI and "StateString".
constexpr const char* stateKey = "urn:quenby:shardex:StateString";

// The handle retrieveState receives: the text to hand out and the URIDs of the one key it answers
// and of the string type, mapped through this instance's map so they match what the plug-in
// mapped.
struct StateToRestore
{
    const juce::String* text;
    LV2_URID key, stringType;
};

const void* retrieveState (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const auto& state = *static_cast<const StateToRestore*> (handle);

    // Any other key yields null, so the plug-in finds only the one state string.
    if (key != state.key)
        return nullptr;

    *size = state.text->getNumBytesAsUTF8() + 1;
    *type = state.stringType;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    // The size set above counts the terminating zero; the pointer stays valid while stateText is
    // unchanged, which holds through the restore call.
    return state.text->toRawUTF8();
}
}

Lv2Instance::Lv2Instance (const juce::File& bundle, double rate, int maxBlockSize)
    : maxBlock (maxBlockSize),
      inputPorts (numAudioInputs, maxBlockSize),
      outputPorts (numAudioOutputs, maxBlockSize),
      eventsOutStorage (eventsOutCapacity)
{
    const auto binary = bundle.getChildFile ("libShardex.so");
    library = ::dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return;

    using DescriptorFunction = const LV2_Descriptor* (*) (uint32_t);
    auto* entry = reinterpret_cast<DescriptorFunction> (::dlsym (library, "lv2_descriptor"));
    descriptor = entry != nullptr ? entry (0) : nullptr;

    if (descriptor == nullptr)
        return;

    // The option points at this value, so it needs storage that outlasts the constructor.
    static int32_t blockLength = 0;
    blockLength = maxBlockSize;
    // The second, all-zero entry ends the options list; the vector is a member so the array
    // outlasts the constructor.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &blockLength },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    const LV2_Feature* features[] { &mapFeature, &boundedFeature, &optionsFeature, nullptr };

    handle = descriptor->instantiate (descriptor, rate, bundle.getFullPathName().toRawUTF8(), features);

    if (handle == nullptr)
        return;

    // An empty sequence: its size covers only the body header, so the plug-in finds no events in
    // it.
    eventsIn.atom = { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) };
    eventsIn.body = { 0, 0 };

    for (int c = 0; c < numAudioInputs; ++c)
        descriptor->connect_port (handle, (uint32_t) c, inputPorts.getWritePointer (c));

    for (int c = 0; c < numAudioOutputs; ++c)
        descriptor->connect_port (handle, (uint32_t) (numAudioInputs + c), outputPorts.getWritePointer (c));

    descriptor->connect_port (handle, eventsInPort, &eventsIn);
    // The event output gets raw storage, whose atom header run() rewrites before every call.
    descriptor->connect_port (handle, eventsOutPort, eventsOutStorage.data());
    descriptor->connect_port (handle, latencyPort, &latency);
    descriptor->connect_port (handle, freeWheelPort, &freeWheeling);
    descriptor->connect_port (handle, enabledPort, &enabled);

    if (descriptor->activate != nullptr)
        descriptor->activate (handle);
}

Lv2Instance::~Lv2Instance()
{
    // Deactivate and cleanup run only for a made instance, and before dlclose, since their code
    // lives in the library.
    if (handle != nullptr)
    {
        if (descriptor->deactivate != nullptr)
            descriptor->deactivate (handle);

        descriptor->cleanup (handle);
    }

    if (library != nullptr)
        ::dlclose (library);
}

// A linear search; URIDs start at 1 because 0 is no valid URID. Mapping "a" then "b" gives 1 and
// 2; mapping "a" again gives 1 without adding an entry.
LV2_URID Lv2Instance::map (const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);

    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

// The map handle is this instance, as set in uridMap's initialiser.
LV2_URID Lv2Instance::mapCallback (LV2_URID_Map_Handle self, const char* uri)
{
    return static_cast<Lv2Instance*> (self)->map (uri);
}

bool Lv2Instance::restoreState (const juce::MemoryBlock& state)
{
    // Without an instance or extension data there is no state interface to ask.
    if (handle == nullptr || descriptor->extension_data == nullptr)
        return false;

    const auto* stateInterface = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));

    if (stateInterface == nullptr)
        return false;

    // JUCE's wrapper keeps the plug-in's state as Base64 text.
    stateText = state.toBase64Encoding();
    StateToRestore toRestore { &stateText, map (stateKey), map (LV2_ATOM__String) };
    const LV2_Feature* noFeatures[] { nullptr };
    // Restore gets no features and flags 0; success only if it reports LV2_STATE_SUCCESS.
    return stateInterface->restore (handle, retrieveState, &toRestore, 0, noFeatures) == LV2_STATE_SUCCESS;
}

void Lv2Instance::run (int numSamples) noexcept
{
    // A host hands the event output's capacity again before every run.
    auto* eventsOut = reinterpret_cast<LV2_Atom_Sequence*> (eventsOutStorage.data());
    // The header's size tells the plug-in how much room it has: 8192 bytes of storage less the
    // 8-byte atom header leaves 8184.
    eventsOut->atom.size = (uint32_t) (eventsOutCapacity - sizeof (LV2_Atom));
    eventsOut->atom.type = 0;

    // The count is clamped to the ports' length: 600 with a largest block of 512 runs 512, and a
    // negative count runs 0.
    descriptor->run (handle, (uint32_t) juce::jlimit (0, maxBlock, numSamples));
}
}
