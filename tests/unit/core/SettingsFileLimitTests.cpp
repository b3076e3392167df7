// The settings file's one limit, which its writer and its reader share, measured on the bytes
// written: the writer lays XML values out over indented lines and writes quotes and line ends in
// a "val" as references, so a value can take several times its own size. A value that would take
// the file past the limit is refused when set (the previous value stays, with a line in the log),
// and the next start reads every setting the last one wrote.

#include "unit/support/LogCapture.h"
#include "unit/support/SettingsFileTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/platform/SharedSettingsFile.h"
#include "core/state/XmlNesting.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::settingsformat::maxFileBytes;

namespace
{
// What a user's file holds besides the value under test.
void setTheRest (juce::PropertiesFile& p)
{
    p.setValue ("language", "fr");
    juce::XmlElement params ("PARAMS");
    params.createNewChildElement ("RECENT")->setAttribute ("recentFiles", "/home/someone/presets/a.qzpreset\n/home/someone/presets/b.qzpreset");
    p.setValue ("PARAMS", &params);
}

void expectTheRest (juce::PropertiesFile& p, const char* what)
{
    EXPECT_EQ (p.getValue ("language"), "fr") << what;
    const auto params = p.getXmlValue ("PARAMS");
    ASSERT_NE (params, nullptr) << what;
    EXPECT_TRUE (params->getChildByName ("RECENT")->getStringAttribute ("recentFiles").endsWith ("b.qzpreset")) << what;
}

// One element with that many children, one line as a value holds it; laid out in the file, each
// child takes a line of its own, indented.
juce::String wideTree (int children)
{
    // Written out as JUCE writes such a tree on one line (an element's children are a list it
    // walks to the end of for each one added).
    juce::MemoryOutputStream text;
    text << "<TREE>";

    for (int i = 0; i < children; ++i)
        text << "<C v=\"" << (i % 10) << "\"/>";

    text << "</TREE>";
    return text.toString();
}

juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}
}

TEST (SettingsFileLimit, AValueIsTakenWhenItsFileReadsBackAndRefusedWhenSetOtherwise)
{
    // The plain text that fills the file to its last byte, measured on disk.
    juce::int64 filling = 0;
    {
        ScopedTestFolders folders;
        corvel::SharedSettingsFile settings (folders.settingsFile(), settingsFileOptions (-1));
        setTheRest (settings.getProperties());
        settings.getProperties().setValue ("big", "");
        ASSERT_TRUE (settings.saveIfNeeded());
        filling = maxFileBytes - folders.settingsFile().getSize();
    }

    struct Case
    {
        const char* what;
        const char* key;
        juce::String value;
        bool taken;
    };

    const Case cases[] = {
        { "plain text that fills the file to its last byte", "big", juce::String::repeatedString ("x", (int) filling), true },
        { "one byte more", "big", juce::String::repeatedString ("x", (int) filling + 1), false },
        { "the same as a new key", "new", juce::String::repeatedString ("x", (int) filling + 1), false },
        { "quotes: a fifth of the limit typed, each written as a reference of six bytes", "big",
          juce::String::repeatedString ("\"", (int) maxFileBytes / 5), false },
        { "a tree 782 kB wide on one line, laid out past the limit", "big", wideTree (78200), false },
        { "a tree as wide as fits laid out", "big", wideTree (50000), true },
        // A child sits two levels down in the file: one as deep as a value may be is written as text.
        { "XML as deep as a value may be", "big", nested (corvel::maxXmlDepth), true },
        { "XML one level deeper, which no reader takes", "big", nested (corvel::maxXmlDepth + 1), false },
    };

    for (auto& c : cases)
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        const juce::String before ("before");
        const juce::String key (c.key);
        LogCapture log;

        // Taken, or as it was (a key that was not there stays away); every other setting intact.
        auto expectSettings = [&] (juce::PropertiesFile& p, const char* when)
        {
            if (c.taken)
                EXPECT_TRUE (p.getValue (key) == c.value) << c.what << when;
            else
                EXPECT_EQ (p.containsKey (key), key == "big") << c.what << when;

            EXPECT_TRUE (p.getValue ("big") == (c.taken && key == "big" ? c.value : before)) << c.what << when;
            expectTheRest (p, c.what);
        };

        {
            corvel::SharedSettingsFile settings (file, settingsFileOptions (-1));
            auto& p = settings.getProperties();
            setTheRest (p);
            p.setValue ("big", before);

            p.setValue (key, c.value);
            expectSettings (p, ", as set");
            EXPECT_EQ (log.about ("\"" + key + "\"").size(), c.taken ? 0 : 1) << c.what;

            ASSERT_TRUE (settings.saveIfNeeded()) << c.what;
            EXPECT_LE (file.getSize(), maxFileBytes) << c.what;

            if (c.taken && c.value.length() == filling)
            {
                EXPECT_EQ (file.getSize(), maxFileBytes) << c.what;
            }
        }

        corvel::SharedSettingsFile next (file, settingsFileOptions (-1));
        expectSettings (next.getProperties(), ", at the next start");
        EXPECT_FALSE (asideOf (file).exists()) << c.what;
    }
}

TEST (SettingsFileLimit, AFileIsItsFramesBytesAndItsEntriesWhateverTheyHold)
{
    // What a change is judged by: the entries it touches, each measured alone.
    const std::pair<const char*, juce::String> entries[] = {
        { "language", "fr" },
        { "quotes", "\"it's\" <not> & \r\n markup" },
        { "script", juce::CharPointer_UTF8 ("\xd1\x8f \xe4\xb8\xad \xf0\x9f\x98\x80") },
        { "tree", wideTree (40) },
        { "mixed", "<X>text<Y><Z/></Y></X>" },
        { "deep", nested (corvel::maxXmlDepth) },
        { "attributes", "<A a=\"1\" b=\"22\" c=\"333\" d=\"4444\" e=\"55555\" f=\"666666\" g=\"7777777\" h=\"88888888\"/>" },
        { "empty", "" },
    };

    juce::StringPairArray values;
    auto sum = corvel::settingsformat::frameBytes();

    for (auto& [key, value] : entries)
    {
        values.set (key, value);
        sum += corvel::settingsformat::entryBytes (key, value);
        EXPECT_EQ ((juce::int64) corvel::settingsformat::bytesOf (values).getSize(), sum) << key;
    }
}

TEST (SettingsFileLimit, AFileKeptNarrowerByAnotherWriterLosesOnlyItsWidestValueAndIsReadWholeAfterItsNextSave)
{
    // Written on one line, as no writer of ours writes it: 782 kB read, far more laid out.
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();
    file.getParentDirectory().createDirectory();
    const auto tree = wideTree (78200);
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"language\" val=\"fr\"/><VALUE name=\"wide\">" + tree
                                       + "</VALUE><VALUE name=\"PARAMS\"><PARAMS><RECENT recentFiles=\"/home/someone/presets/a.qzpreset&#10;"
                                         "/home/someone/presets/b.qzpreset\"/></PARAMS></VALUE></PROPERTIES>"));
    ASSERT_GT (file.getSize(), 780000);
    ASSERT_LT (file.getSize(), maxFileBytes);

    LogCapture log;
    {
        corvel::SharedSettingsFile settings (file, settingsFileOptions (-1));
        auto& p = settings.getProperties();
        EXPECT_FALSE (p.containsKey ("wide"));
        EXPECT_EQ (log.about ("\"wide\"").size(), 1);
        expectTheRest (p, "as read");

        p.setValue ("theme", "1");
        ASSERT_TRUE (settings.saveIfNeeded());
        EXPECT_LE (file.getSize(), maxFileBytes);
    }

    corvel::SharedSettingsFile next (file, settingsFileOptions (-1));
    EXPECT_EQ (next.getProperties().getValue ("theme"), "1");
    expectTheRest (next.getProperties(), "at the next start");
    EXPECT_FALSE (asideOf (file).exists());
}

TEST (SettingsFileLimit, AMergeThatWouldTakeTheFilePastTheLimitIsNotWrittenAndTheFileStaysAsItWas)
{
    // Another process filled the file since this one read it: each one's values fit alone, both
    // together would not. The file stays readable, this process's change waits unsaved.
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();
    corvel::SharedSettingsFile mine (file, settingsFileOptions (-1));

    {
        corvel::SharedSettingsFile other (file, settingsFileOptions (-1));
        other.getProperties().setValue ("big", juce::String::repeatedString ("x", (int) maxFileBytes - 1000));
        ASSERT_TRUE (other.saveIfNeeded());
    }

    const auto before = file.loadFileAsString();
    LogCapture log;
    mine.getProperties().setValue ("notes", juce::String::repeatedString ("y", 2000));
    EXPECT_EQ (mine.getProperties().getValue ("notes").length(), 2000);

    EXPECT_FALSE (mine.saveIfNeeded());
    EXPECT_EQ (log.about ("were not saved").size(), 1);
    EXPECT_TRUE (file.loadFileAsString() == before);
    EXPECT_TRUE (mine.hasUnsavedChanges());
}
