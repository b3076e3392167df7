#pragma once

#include "core/Lease.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace corvel
{
class PresetRoots;
class ProductDataFolders;

/**
    Which folders of a preset family's roots a banks tree shows: every folder but one of the
    product's own data folders that holds no preset anywhere below (see ProductDataFolders).

    The test runs on the tree's listing thread, which may outlive the tree and the family's
    manager (a walk of a disk that stopped answering is let go): it reaches the data folders
    only through a lease, to ask which folders those are (memory only), and walks a data folder
    for a preset after that use, by its own copy of the extension. The folders are taken back
    as this goes, which waits for no walk. Made and destroyed on the message thread.
*/
class BankFilter
{
public:
    /** On the roots' data folders, which must outlive this. */
    explicit BankFilter (const PresetRoots& roots);
    ~BankFilter();

    /** The test, for PresetsBanksTreeComponent::setBankFilter; any thread but the audio thread. */
    std::function<bool (const juce::File& folder)> getTest() const;

private:
    const std::shared_ptr<Lease<const ProductDataFolders>> lent;
    const juce::String wildcard;

    JUCE_DECLARE_NON_COPYABLE (BankFilter)
};
}
