/*
 * Test helpers for driving a real X display. The screen is captured by running xwd into a
 * temporary file and decoding the dump into a JUCE image, which can be saved as a PNG when an
 * environment variable names a folder. The real pointer is driven through short-lived xdotool
 * child processes, while sendPeerMouse hands events straight to a window's peer and skips the X
 * server. X events and posted messages can be drained in that order, visible components found by
 * name, and a window opened that holds the keyboard focus.
 */
#include "gui/DisplaySupport.h"
#include "gui/XEventQueue.h"

namespace shardex::test
{
namespace
{
    // The caller must ensure four bytes exist at offset; decodeXwd checks the dump's size before
    // reading any field.
    juce::uint32 bigEndian32 (const juce::MemoryBlock& data, size_t offset)
    {
        auto* bytes = static_cast<const juce::uint8*> (data.getData()) + offset;
        return juce::ByteOrder::bigEndianInt (bytes);
    }

    /** An X window dump of a TrueColor screen of 8 bits per colour (what Xvfb makes), its
        pixels 3 or 4 bytes each, as an image. */
    juce::Image decodeXwd (const juce::MemoryBlock& data)
    {
        enum Field { headerSize = 0, pixmapFormat = 2, width = 4, height = 5, byteOrder = 7, bitsPerPixel = 11,
                     bytesPerLine = 12, redMask = 14, greenMask = 15, blueMask = 16, numColours = 19, numFields = 25 };

        // The header is 25 four-byte words, so a dump shorter than 100 bytes gives a null image
        // before any field is read.
        if (data.getSize() < numFields * 4)
            return {};

        auto field = [&data] (Field f) { return bigEndian32 (data, (size_t) f * 4); };

        const auto bits = field (bitsPerPixel);

        // Any other format, pixel size or channel mask gives a null image rather than wrong
        // colours.
        if (field (pixmapFormat) != 2 || (bits != 24 && bits != 32) || field (redMask) != 0xff0000
            || field (greenMask) != 0xff00 || field (blueMask) != 0xff)
            return {};

        const int w = (int) field (width), h = (int) field (height);
        const size_t stride = field (bytesPerLine);
        // Pixel rows start after the header and the colour map, counted at 12 bytes per colour; a
        // 100-byte header with no colours puts row 0 at byte 100.
        const size_t pixels = field (headerSize) + field (numColours) * 12;

        // The whole pixel area must fit: with stride 4000 and height 900 the dump needs pixels +
        // 3,600,000 bytes. Rejecting non-positive sizes also catches huge fields that turned
        // negative in the int casts.
        if (w <= 0 || h <= 0 || pixels + stride * (size_t) h > data.getSize())
            return {};

        const bool littleEndian = field (byteOrder) == 0;
        juce::Image image (juce::Image::RGB, w, h, false);
        juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < h; ++y)
        {
            auto* row = static_cast<const juce::uint8*> (data.getData()) + pixels + stride * (size_t) y;

            for (int x = 0; x < w; ++x)
            {
                // With 32-bit pixels each one takes 4 bytes. Little-endian reads its first three
                // bytes, and big-endian skips byte 0 and reads bytes 1 to 3. Either way value is
                // 0xRRGGBB under the masks checked above.
                const auto* pixel = row + (size_t) x * (bits / 8);
                const auto value = littleEndian ? juce::ByteOrder::littleEndian24Bit (pixel)
                                                : juce::ByteOrder::bigEndian24Bit (pixel + (bits == 32 ? 1 : 0));
                out.setPixelColour (x, y, juce::Colour ((juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                                                        (juce::uint8) value));
            }
        }

        return image;
    }
}

juce::Image captureScreen()
{
    // The temporary file is removed when dumpFile goes out of scope, after the dump has been
    // loaded.
    const juce::TemporaryFile dumpFile (".xwd");
    juce::ChildProcess xwd;

    // A failed start, a run longer than 10 seconds or a nonzero exit all give a null image.
    if (! xwd.start (juce::StringArray { "xwd", "-root", "-silent", "-out", dumpFile.getFile().getFullPathName() }, 0)
        || ! xwd.waitForProcessToFinish (10000) || xwd.getExitCode() != 0)
        return {};

    juce::MemoryBlock dump;
    dumpFile.getFile().loadFileAsData (dump);
    return decodeXwd (dump);
}

void saveScreenshot (const juce::String& name, juce::Rectangle<int> area)
{
    // Without the variable nothing is captured, so ordinary runs never start xwd.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("SHARDEX_GUI_SCREENSHOTS", {});

    if (folder.isEmpty())
        return;

    auto image = captureScreen();
    const juce::File dir (folder);

    if (! image.isValid() || ! dir.createDirectory())
        return;

    // The area is clipped to the screen, and an empty area keeps the whole screen.
    if (! area.isEmpty())
        image = image.getClippedImage (area.getIntersection (image.getBounds()));

    const auto file = dir.getChildFile (name + ".png");
    // The old file is deleted first because FileOutputStream writes after the end of an existing
    // file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

bool runXdotool (const juce::StringArray& arguments)
{
    juce::ChildProcess xdotool;
    juce::StringArray command ("xdotool");
    command.addArray (arguments);

    // A missing xdotool fails here; otherwise the call waits at most 5 seconds and needs exit code
    // 0.
    if (! xdotool.start (command))
        return false;

    return xdotool.waitForProcessToFinish (5000) && xdotool.getExitCode() == 0;
}

bool moveMouse (juce::Point<int> screenPosition)
{
    return runXdotool ({ "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y) });
}

bool pressMouse()
{
    return runXdotool ({ "mousedown", "1" });
}

bool releaseMouse()
{
    return runXdotool ({ "mouseup", "1" });
}

bool clickMouse (juce::Point<int> screenPosition)
{
    // Because of the short-circuit, no click is sent when the move failed.
    return moveMouse (screenPosition) && runXdotool ({ "click", "1" });
}

void sendPeerMouse (juce::Component& window, juce::Point<int> at, bool buttonDown)
{
    const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // The window must be on the desktop, since its peer takes the event directly with the position
    // in the peer's coordinates.
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                        juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
}

bool runXEventsSentSoFar (juce::Component& window, int timeoutMilliseconds)
{
    const XEventQueue queue (window);

    // Woken each round: a round trip of JUCE's may read the wake-up into the queue too.
    return pumpMessagesUntil ([&queue]
    {
        // Done once the queue is empty; otherwise JUCE is woken and the check repeats until the
        // timeout.
        if (queue.isEmpty())
            return true;

        queue.wakeJuce();
        return false;
    }, timeoutMilliseconds);
}

bool runInputSentSoFar (juce::Component& window, int timeoutMilliseconds)
{
    // X events run first, because handling them can post messages that the second step then runs.
    return runXEventsSentSoFar (window, timeoutMilliseconds) && runMessagesPostedSoFar (timeoutMilliseconds);
}

juce::Component* findDesktopComponentNamed (const juce::String& name)
{
    auto& desktop = juce::Desktop::getInstance();

    // The first visible match in desktop order is returned, and hidden windows of the same name
    // are skipped.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == name && c->isVisible())
            return c;

    return nullptr;
}

juce::Component* findVisibleChildNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name && child->isVisible())
            return child;

    return nullptr;
}

std::vector<juce::Component*> itemsOf (juce::Component& menu)
{
    std::vector<juce::Component*> items;

    // Hidden and zero-height children are left out, and the rest keep their child order.
    for (auto* child : menu.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            items.push_back (child);

    return items;
}

std::vector<juce::Component*> openMenus (juce::Component& editor)
{
    std::vector<juce::Component*> menus;

    for (auto* child : editor.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            menus.push_back (child);

    return menus;
}

FocusedOwnerWindow::FocusedOwnerWindow (juce::Rectangle<int> bounds)
{
    setWantsKeyboardFocus (true);
    setBounds (bounds);
    addToDesktop (0);
    setVisible (true);
    // Focus is grabbed only once the window shows, and each wait uses pumpMessagesUntil's default
    // timeout.
    pumpMessagesUntil ([this] { return isShowing(); });
    grabKeyboardFocus();
    pumpMessagesUntil ([this] { return hasKeyboardFocus (false); });
    // JUCE focuses the window at once, and hears of its focus from the server later. Heard
    // only after a test has focused a field in it (a first key wakes JUCE's loop), that news
    // would hand the focus back to the window, and the keys with it.
    runXEventsSentSoFar (*this);
}

FocusedOwnerWindow::~FocusedOwnerWindow()
{
    // The peer goes before the Component base destructor runs.
    removeFromDesktop();
}
}
