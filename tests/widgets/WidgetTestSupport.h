// Helpers for the widget tests: software-rendered snapshots, flat-colour film strips, and a
// headless desktop window through which real mouse events reach the widgets.
#pragma once

#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <tessaly_gui/tessaly_gui.h>

namespace widget_tests
{

// The colour of the widgets' captions and messages.
const juce::Colour whitesmoke{ 0xFFF5F5F5 };

// Renders `component` (and its children) into a new ARGB image with the software renderer.
juce::Image render(juce::Component& component);

// A strip of `frameCount` frames, each a single flat colour from `colourOfFrame`.
juce::Image flatStrip(int width, int frameHeight, int frameCount);
juce::Colour colourOfFrame(int frame);

// The frame a picture shows, recognised from its flat colour; -1 if no frame matches.
int frameShownAt(const juce::Image& image, int x, int y, int frameCount);

// A flat-coloured picture.
juce::Image flatImage(int width, int height, juce::Colour colour);

// Whether two pictures of the same size show the same colour at every pixel, leaving out the
// outermost `border` rings of pixels.
bool sameImage(const juce::Image& a, const juce::Image& b, int border = 0);

// Runs `work` on a helper thread while this one waits. Off the message thread a component
// answers isMouseOver() from the enter and exit events it received; on the message thread it
// asks the platform where the pointer is, which a headless run cannot answer.
void runOffTheMessageThread(const std::function<void()>& work);

// Puts a component on a headless desktop window so that the framework's own mouse handling
// (hover, drags, hit-testing) runs on it, without a display.
class HeadlessWindow
{
public:
    explicit HeadlessWindow(juce::Component& content);
    ~HeadlessWindow();

    void moveTo(juce::Point<float> position);
    void press(juce::Point<float> position);
    void dragTo(juce::Point<float> position);
    void release(juce::Point<float> position);
    void leave();

private:
    void send(juce::Point<float> position, juce::ModifierKeys modifiers);

    bool buttonHeld = false;
    struct Host;
    std::unique_ptr<Host> host;
};

} // namespace widget_tests
