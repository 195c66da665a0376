#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::win32 {

// Posted by the page once the first render is on screen: the host runs the mount inside
// mount_and_report_paint, which asks for an animation frame after the mount and posts this from
// a task queued in that frame's callback, that is once the frame holding the mounted document
// has been produced. Only then is the window shown.
inline constexpr std::string_view FRAME_PAINTED_MESSAGE = R"({"kind":"painted"})";
// Posted instead when the mount threw: the window would only ever show a broken page.
inline constexpr std::string_view MOUNT_FAILED_MESSAGE = R"({"kind":"mount-failed"})";

// The session's first script (the mount), wrapped so that the page reports the painted frame or
// the failed mount.
std::string mount_and_report_paint(std::string_view mount);

// What the user is told, in a message box titled with the window's title, before the process
// ends with status 1.
inline constexpr wchar_t RUNTIME_MISSING_TEXT[] =
    L"Velmora needs the Microsoft Edge WebView2 Runtime, which is missing on this computer or "
    L"could not be started.\n\n"
    L"Get the Evergreen WebView2 Runtime from Microsoft at "
    L"https://developer.microsoft.com/microsoft-edge/webview2/ and start Velmora again.";
inline constexpr wchar_t RUNTIME_STOPPED_TEXT[] =
    L"The Microsoft Edge WebView2 Runtime that shows Velmora's window stopped working, so "
    L"Velmora has to close.\n\n"
    L"If this happens again, reinstall the Evergreen WebView2 Runtime from "
    L"https://developer.microsoft.com/microsoft-edge/webview2/.";
inline constexpr wchar_t WINDOW_FAILED_TEXT[] =
    L"Velmora could not open its window on this system.";

}  // namespace velmora::platform::win32
