/*
 * Draws components and flat pictures into software images, reads them back pixel by pixel, and
 * feeds made-up mouse events to a component. HeadlessWindow puts the content inside a Host, whose
 * createNewPeer() supplies a peer that lives only in memory. Moves, presses, drags, releases and
 * leaving all pass through send(), which stamps the time and hands the event to that peer, and
 * JUCE's own dispatch takes it from there. flatStrip() and frameShownAt() share colourOfFrame(),
 * so one pixel is enough to tell which frame was drawn.
 */
#include "WidgetTestSupport.h"

namespace widget_tests
{

juce::Image render(juce::Component& component)
{
    // Starts out transparent, so pixels the component leaves unpainted read back as transparent.
    // The component needs a non-empty size before this call.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

// Red rises and blue falls with the frame: 0 gives (0, 128, 255) and 255 gives (255, 128, 0). The
// casts wrap at 256, so frame 256 would look like frame 0; strips with more frames are ambiguous.
juce::Colour colourOfFrame(int frame)
{
    return juce::Colour((juce::uint8)frame, (juce::uint8)0x80, (juce::uint8)(255 - frame),
                        (juce::uint8)0xFF);
}

juce::Image flatStrip(int width, int frameHeight, int frameCount)
{
    // Left uncleared, because the loop below overwrites all its rows.
    juce::Image strip(juce::Image::ARGB, width, frameHeight * frameCount, false,
                      juce::SoftwareImageType());

    for (int frame = 0; frame < frameCount; ++frame)
        strip.clear({ 0, frame * frameHeight, width, frameHeight }, colourOfFrame(frame));

    return strip;
}

// The match is exact, so a pixel that was blended, tinted or smoothed between frames gives -1.
// Sample well inside an area where the frame is drawn opaque.
int frameShownAt(const juce::Image& image, int x, int y, int frameCount)
{
    const auto pixel = image.getPixelAt(x, y);

    for (int frame = 0; frame < frameCount; ++frame)
        if (pixel == colourOfFrame(frame))
            return frame;

    return -1;
}

juce::Image flatImage(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

namespace
{
// A window that exists only in memory: it reports its bounds and takes mouse events.
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer(juce::Component& owner, int flags)
        : juce::ComponentPeer(owner, flags)
    {
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override
    {
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal(juce::Point<float> p) override
    {
        return p - bounds.getPosition().toFloat();
    }
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    // The point is relative to the window, so the bounds are moved to the origin before the test.
    bool contains(juce::Point<int> p, bool) const override
    {
        return bounds.withZeroOrigin().contains(p);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return true; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint(const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};
} // namespace

// addToDesktop() asks createNewPeer() for the window, so overriding it here keeps the platform
// from opening a real one. The component owns the returned peer until removeFromDesktop().
struct HeadlessWindow::Host : public juce::Component
{
    juce::ComponentPeer* createNewPeer(int windowStyle, void*) override
    {
        return new HeadlessPeer(*this, windowStyle);
    }
};

HeadlessWindow::HeadlessWindow(juce::Component& content)
    : host(std::make_unique<Host>())
{
    // The host reaches from the origin to the content's far corner, so the content keeps its own
    // position: content at (10, 20) sized 100 x 50 gives a 110 x 70 host. Event positions are
    // therefore in host coordinates. Set the content's bounds first, as the host does not follow
    // later changes.
    host->setBounds(0, 0, content.getRight(), content.getBottom());
    host->addAndMakeVisible(content);
    host->setVisible(true);
    host->addToDesktop(0);
}

// The join comes before the return, so `work` may capture the caller's locals by reference. It
// must not wait for the calling thread, which is blocked here.
void runOffTheMessageThread(const std::function<void()>& work)
{
    std::thread worker(work);
    worker.join();
}

// The pointer leaves while the peer still exists, since send() does nothing without one. The
// content is only detached, not deleted: the caller owns it and must keep it alive longer than
// this window.
HeadlessWindow::~HeadlessWindow()
{
    leave();
    host->removeFromDesktop();
    host->removeAllChildren();
}

void HeadlessWindow::send(juce::Point<float> position, juce::ModifierKeys modifiers)
{
    // Presses lie a second apart, so no two count as a double click; every other event follows
    // 20 ms after the one before, so a click never reads as a long press.
    static juce::int64 eventTime = 1'000'000;
    // The clock is shared by all windows and only goes forward. From the start, a move, press,
    // drag and release are stamped 1,000,020, 1,001,020, 1,001,040 and 1,001,060. buttonHeld must
    // be updated after this line, which needs the state before the event.
    eventTime += modifiers.isAnyMouseButtonDown() && !buttonHeld ? 1000 : 20;
    buttonHeld = modifiers.isAnyMouseButtonDown();

    if (auto* peer = host->getPeer())
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, eventTime);
}

void HeadlessWindow::moveTo(juce::Point<float> position)
{
    send(position, {});
}

void HeadlessWindow::press(juce::Point<float> position)
{
    send(position, juce::ModifierKeys::leftButtonModifier);
}

// Sends the same event as press(); what makes it a drag is that the button is already down.
// Without an earlier press() it counts as a press.
void HeadlessWindow::dragTo(juce::Point<float> position)
{
    send(position, juce::ModifierKeys::leftButtonModifier);
}

void HeadlessWindow::release(juce::Point<float> position)
{
    send(position, {});
}

// Far outside the host, so no component lies under the pointer and the hovered one gets its exit.
// With no modifiers, it also lets go of a held button.
void HeadlessWindow::leave()
{
    send({ -10000.0f, -10000.0f }, {});
}

// Different sizes count as different pictures. A border that leaves no pixels, such as 10 on a 20
// x 20 picture, makes the result true.
bool sameImage(const juce::Image& a, const juce::Image& b, int border)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = border; y < a.getHeight() - border; ++y)
        for (int x = border; x < a.getWidth() - border; ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;

    return true;
}

} // namespace widget_tests
