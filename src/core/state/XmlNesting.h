#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    True when the scan proves that JUCE's parser reads no element of the XML text deeper than
    maxDepth elements. JUCE's parser reads each level of elements one call deeper (and an
    element's destructor frees each level one call deeper), so text from outside (a host's
    saved state, a preset someone sent) nested deep enough would overflow the stack of whoever
    parses it.

    One pass over the text, before parsing, taking the parser's own steps: quoted attribute
    values, comments, CDATA, the DTD and the instructions before the root do not count as
    elements, and nothing past the root's closing tag is read. The scan follows only the
    markup it can be sure of: tags of names, attributes name="value" (or 'value') and blanks,
    closing tags of a name alone, references hasSafeReferences lets through. Anything else
    (a quote not after "=", a comment or junk inside a tag, "< name", "<!" other than a comment
    or CDATA, an instruction inside the root, a name with letters beyond ASCII), which JUCE's
    parser reads in ways of its own and then goes on descending, answers false too: nothing
    proves its depth. Text that ends early answers by what was read, since the parser stops
    there as well.
*/
bool isNestedNoDeeperThan (const juce::String& xmlText, int maxDepth);

/** Deeper than any state or preset of ours (they are four levels deep). */
constexpr int maxXmlDepth = 64;
}
