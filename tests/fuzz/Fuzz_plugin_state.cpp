// The host's saved state of an instance: any bytes reach setStateInformation. Inputs that do
// not start with the binary header's magic number are taken as the XML text and wrapped in
// the header, so the fuzzer spends its time on the state itself. The restored instance then
// processes a block and saves its state again.

#include "ProcessorFixture.h"

#include "FuzzTarget.h"

namespace
{
shardex::harness::ProcessorFixture* fixture = nullptr;
constexpr juce::uint32 stateMagic = 0x21324356;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new shardex::harness::ProcessorFixture();
    shardex::harness::atExit ([] { delete fixture; fixture = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryBlock state;

    if (size >= 4 && juce::ByteOrder::littleEndianInt (data) == stateMagic)
    {
        state.append (data, size);
    }
    else
    {
        juce::MemoryOutputStream out (state, false);
        out.writeInt ((int) stateMagic);
        out.writeInt ((int) size + 1);
        out.write (data, size);
        out.writeByte (0);
    }

    auto& processor = *fixture->processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    fixture->processBlock();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.getUndoManager().clearUndoHistory();
    shardex::harness::pumpMessages();
    return 0;
}
