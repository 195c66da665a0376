#pragma once

// Our own declarations of the WebView2 COM interfaces the host uses (and the fake runtime of the
// tests implements), written from the ABI fact table: IIDs, slot order, parameter types.
//
// The vtable is the binary contract: one slot out of place calls the wrong method. So every
// interface is written once, as a list of (slot, method, parameters) rows in slot order, and two
// things are expanded from that one list:
//  - the C++ interface, one pure virtual method per row, in row order (single inheritance from
//    the base, no other virtual members, so the compiler lays out the vtable in row order);
//  - a plain C vtable struct, one function-pointer field per row after the base's fields, with
//    a static_assert per row that the field's byte offset is the row's slot times the pointer
//    size, and one that the whole struct is the interface's vtable size.
// A row that is missing, moved, duplicated or numbered wrongly therefore fails to compile, and
// the interface the code calls through is the same list that the checks read.
//
// Runtime-implemented interfaces end at the last slot used; host-implemented ones (handlers,
// options) are complete, since the runtime may call any of their slots.

#include <eventtoken.h>
#include <oaidl.h>
#include <objidl.h>
#include <unknwn.h>
#include <windows.h>

#include <cstddef>

namespace velmora::platform::win32::wv2 {

// The IID of an interface declared here.
template <typename Interface>
inline constexpr IID iid_of{};

// Interfaces that appear only as parameter types of slots we declare.
struct ICoreWebView2ContentLoadingEventHandler;
// A forward declaration is enough for a row that passes a pointer, since pointer size does not
// depend on the pointee. It also gives each parameter a distinct type, so passing the wrong
// handler is a compile error rather than a bad call at run time.
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
// Named by slot 30 alone. The row has to exist even if nobody calls it, because slots 31 and up
// would otherwise move down by one.
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
// An out parameter of slot 42. With the type left incomplete, a caller could receive the pointer
// but not call anything through it, not even Release.
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;
// This handler, its arguments and the focus handler below are declared in full further down. The
// forward declarations let the controller's rows 13, 15 and 17 name them before that point.
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventArgs;
struct ICoreWebView2FocusChangedEventHandler;
// Handed out by get_RequestHeaders. The type stays incomplete here, so reading headers, or
// releasing the pointer, needs a declaration with the right slots first.
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
// Used by slot 9 of the third environment, a row that is there to carry the numbering on to slot
// 12, where the browser process's exit is registered.
struct ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler;
struct ICoreWebView2PointerInfo;

// Declared first so that the rows below can name them.
struct ICoreWebView2;
// The environment's rows name the controller's handler and the controller's rows name the web
// view, while handler rows name the environment and web view in return. Such cycles cannot be
// solved by ordering the full definitions, so the names are introduced here.
struct ICoreWebView2Environment;
struct ICoreWebView2Controller;
struct ICoreWebView2Settings;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2WebMessageReceivedEventArgs;
// Events come in pairs: a handler interface, which the host implements and the runtime calls, and
// an arguments interface, which the runtime implements and the handler reads. A new event needs
// both, plus its own IIDs.
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2ProcessFailedEventArgs;
// Host-implemented: the runtime asks the options object for an array of these, so they have to be
// ready before the environment is created.
struct ICoreWebView2CustomSchemeRegistration;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2AcceleratorKeyPressedEventArgs;
struct ICoreWebView2BrowserProcessExitedEventHandler;
struct ICoreWebView2BrowserProcessExitedEventArgs;

// 32-bit enums ([v1_enum]).
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : INT32 {
  // The numbers cross the ABI as plain 32-bit integers, so they may not be renumbered. A filter
  // with this value matches on the URI alone, whatever kind of resource is asked for.
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
  // Narrows a filter to document requests: scripts, images and styles that the document pulls in
  // do not raise the event through such a filter.
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
};
// The fixed underlying type makes any 32-bit value a valid value of the enum. The runtime can
// therefore report a kind that has no name here, and a switch over this type needs a default
// branch.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : INT32 {
  // The whole browser process is gone, so the web views it served no longer work and have to be
  // created anew, starting from the environment.
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  // Here the browser process is still alive, so unlike the kind above the web view object itself
  // remains usable, for instance for a reload.
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  // The renderer still exists but does not answer, so this is not an exit and the page may recover
  // by itself.
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
};
// Serves in both directions: the host passes it to the controller's MoveFocus, and the runtime
// returns it from get_Reason when the page gives up the focus.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : INT32 {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
  // Next and previous follow Tab and Shift+Tab. With MoveFocus they choose the end of the page at
  // which focus enters: next goes to the first focusable element, previous to the last.
  COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
  COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};
// Tells an orderly shutdown from a crash once the process has ended. It is read through
// get_BrowserProcessExitKind, on the environment's event and not on the web view's process
// failure.
enum COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND : INT32 {
  COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL = 0,
  COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED = 1,
};
// The four values parallel WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP. A shortcut that is
// to fire once per press has to pick the down kinds, or it runs again on release.
enum COREWEBVIEW2_KEY_EVENT_KIND : INT32 {
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  // Key presses made while Alt is held arrive as this kind, not as KEY_DOWN. A handler that
  // compares with KEY_DOWN alone therefore misses a combination such as Alt+F4.
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};
// Why a navigation failed; later runtimes only add values.
enum COREWEBVIEW2_WEB_ERROR_STATUS : INT32 {
  // The named values are not contiguous: 1 to 13 and 15 have no name here but can still arrive.
  // Code should compare with the names it cares about and treat the rest as a general failure.
  COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
  // Means that the navigation was given up and not that the address could not be loaded, so it
  // usually deserves different treatment from a network error.
  COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
  COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR = 16,
};
// Only a parameter type here; its values are never passed.
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : INT32 {};

// Filled in by the runtime through get_PhysicalKeyStatus, so field order and widths are part of
// the contract. The flags are BOOL, which is a 4-byte int; with C++ bool the struct would shrink
// to 4 + 4 + 4 * 1 = 12 bytes and the runtime would write past its end.
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  // In Win32 terms the menu key is Alt, so this says whether Alt was held and has nothing to do
  // with a menu being open.
  BOOL IsMenuKeyDown;
  // The key's state before this event. On a key-down it is true for auto-repeat, which lets a
  // handler ignore the repeats of a key that is held.
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};
// Six fields of 4 bytes with no padding make 24. The check catches a changed field type, but not
// two swapped fields of equal size, so their order has to be kept by hand.
static_assert(sizeof(COREWEBVIEW2_PHYSICAL_KEY_STATUS) == 24);

// The C vtable of IUnknown, the start of every other one.
struct IUnknownVtbl {
  // The object pointer is an explicit first parameter here, where the C++ interface passes it as
  // this. STDMETHODCALLTYPE has to be on both forms: on 32-bit x86 it selects stdcall, while a
  // plain member function would use another convention and the call would unbalance the stack.
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void* self, REFIID riid, void** object);
  // Returns a count and not an HRESULT, which is why these three methods are written by hand: the
  // row macros below always produce HRESULT.
  ULONG(STDMETHODCALLTYPE* AddRef)(void* self);
  ULONG(STDMETHODCALLTYPE* Release)(void* self);
};
static_assert(offsetof(IUnknownVtbl, QueryInterface) == 0 * sizeof(void*));
static_assert(offsetof(IUnknownVtbl, AddRef) == 1 * sizeof(void*));
static_assert(offsetof(IUnknownVtbl, Release) == 2 * sizeof(void*));

#define VELMORA_WV2_METHOD(slot, name, ...) virtual HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) = 0;
#define VELMORA_WV2_FIELD(slot, name, ...) \
  HRESULT(STDMETHODCALLTYPE* name)(void* self __VA_OPT__(, ) __VA_ARGS__);
#define VELMORA_WV2_CHECK(slot, name, ...)                                          \
  static_assert(offsetof(VELMORA_WV2_CURRENT_VTBL, name) == (slot) * sizeof(void*), \
                "slot of " #name);

// Declares interface `Name` deriving from `Base`, with the rows of `SLOTS(X)`, IID `iid` and a
// vtable of `size` entries in all (the slots declared here, the inherited ones included).
#define VELMORA_WV2_INTERFACE(Name, Base, SLOTS, size, ...)                          \
  struct Name : Base {                                                               \
    SLOTS(VELMORA_WV2_METHOD)                                                        \
  };                                                                                 \
  struct Name##Vtbl {                                                                \
    Base##Vtbl base;                                                                 \
    SLOTS(VELMORA_WV2_FIELD)                                                         \
  };                                                                                 \
  static_assert(sizeof(Name##Vtbl) == (size) * sizeof(void*), #Name " vtable size"); \
  inline constexpr IID IID_##Name = __VA_ARGS__;                                     \
  template <>                                                                        \
  inline constexpr IID iid_of<Name> = IID_##Name;

// ---- Environment creation -------------------------------------------------------------------

#define VELMORA_WV2_ENVIRONMENT_COMPLETED(X) \
  X(3, Invoke, HRESULT errorCode, ICoreWebView2Environment* result)

#define VELMORA_WV2_ENVIRONMENT(X)                                                        \
  X(3, CreateCoreWebView2Controller, HWND parentWindow,                                   \
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler)                   \
  X(4, CreateWebResourceResponse, IStream* content, int statusCode, LPCWSTR reasonPhrase, \
    LPCWSTR headers, ICoreWebView2WebResourceResponse** response)                         \
  X(5, get_BrowserVersionString, LPWSTR* versionInfo)                                     \
  X(6, add_NewBrowserVersionAvailable,                                                    \
    ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler,                    \
    EventRegistrationToken* token)                                                        \
  X(7, remove_NewBrowserVersionAvailable, EventRegistrationToken token)

#define VELMORA_WV2_CONTROLLER_COMPLETED(X) \
  X(3, Invoke, HRESULT errorCode, ICoreWebView2Controller* result)

// The later environments, each extending the one before, up to the browser process's exit.
#define VELMORA_WV2_ENVIRONMENT2(X)                                                               \
  X(8, CreateWebResourceRequest, LPCWSTR uri, LPCWSTR method, IStream* postData, LPCWSTR headers, \
    ICoreWebView2WebResourceRequest** request)

#define VELMORA_WV2_ENVIRONMENT3(X)                                                \
  X(9, CreateCoreWebView2CompositionController, HWND parentWindow,                 \
    ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler* handler) \
  X(10, CreateCoreWebView2PointerInfo, ICoreWebView2PointerInfo** pointerInfo)

#define VELMORA_WV2_ENVIRONMENT4(X) \
  X(11, GetAutomationProviderForWindow, HWND hwnd, IUnknown** provider)

#define VELMORA_WV2_ENVIRONMENT5(X)                                                            \
  X(12, add_BrowserProcessExited, ICoreWebView2BrowserProcessExitedEventHandler* eventHandler, \
    EventRegistrationToken* token)                                                             \
  X(13, remove_BrowserProcessExited, EventRegistrationToken token)

#define VELMORA_WV2_BROWSER_EXITED_HANDLER(X) \
  X(3, Invoke, ICoreWebView2Environment* sender, ICoreWebView2BrowserProcessExitedEventArgs* args)

#define VELMORA_WV2_BROWSER_EXITED_ARGS(X) \
  X(3, get_BrowserProcessExitKind, COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* value)

// ---- Environment options and custom schemes (host-implemented, complete) --------------------

#define VELMORA_WV2_OPTIONS(X)                                  \
  X(3, get_AdditionalBrowserArguments, LPWSTR* value)           \
  X(4, put_AdditionalBrowserArguments, LPCWSTR value)           \
  X(5, get_Language, LPWSTR* value)                             \
  X(6, put_Language, LPCWSTR value)                             \
  X(7, get_TargetCompatibleBrowserVersion, LPWSTR* value)       \
  X(8, put_TargetCompatibleBrowserVersion, LPCWSTR value)       \
  X(9, get_AllowSingleSignOnUsingOSPrimaryAccount, BOOL* allow) \
  X(10, put_AllowSingleSignOnUsingOSPrimaryAccount, BOOL allow)

#define VELMORA_WV2_OPTIONS3(X)                        \
  X(3, get_IsCustomCrashReportingEnabled, BOOL* value) \
  X(4, put_IsCustomCrashReportingEnabled, BOOL value)

#define VELMORA_WV2_OPTIONS4(X)                                   \
  X(3, GetCustomSchemeRegistrations, UINT32* count,               \
    ICoreWebView2CustomSchemeRegistration*** schemeRegistrations) \
  X(4, SetCustomSchemeRegistrations, UINT32 count,                \
    ICoreWebView2CustomSchemeRegistration** schemeRegistrations)

#define VELMORA_WV2_SCHEME_REGISTRATION(X)                                      \
  X(3, get_SchemeName, LPWSTR* schemeName)                                      \
  X(4, get_TreatAsSecure, BOOL* treatAsSecure)                                  \
  X(5, put_TreatAsSecure, BOOL value)                                           \
  X(6, GetAllowedOrigins, UINT32* allowedOriginsCount, LPWSTR** allowedOrigins) \
  X(7, SetAllowedOrigins, UINT32 allowedOriginsCount, LPCWSTR* allowedOrigins)  \
  X(8, get_HasAuthorityComponent, BOOL* hasAuthorityComponent)                  \
  X(9, put_HasAuthorityComponent, BOOL hasAuthorityComponent)

// ---- Controller (runtime, up to slot 25: all) -----------------------------------------------

#define VELMORA_WV2_CONTROLLER(X)                                                                \
  X(3, get_IsVisible, BOOL* isVisible)                                                           \
  X(4, put_IsVisible, BOOL isVisible)                                                            \
  X(5, get_Bounds, RECT* bounds)                                                                 \
  X(6, put_Bounds, RECT bounds)                                                                  \
  X(7, get_ZoomFactor, double* zoomFactor)                                                       \
  X(8, put_ZoomFactor, double zoomFactor)                                                        \
  X(9, add_ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler* eventHandler,          \
    EventRegistrationToken* token)                                                               \
  X(10, remove_ZoomFactorChanged, EventRegistrationToken token)                                  \
  X(11, SetBoundsAndZoomFactor, RECT bounds, double zoomFactor)                                  \
  X(12, MoveFocus, COREWEBVIEW2_MOVE_FOCUS_REASON reason)                                        \
  X(13, add_MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler* eventHandler,       \
    EventRegistrationToken* token)                                                               \
  X(14, remove_MoveFocusRequested, EventRegistrationToken token)                                 \
  X(15, add_GotFocus, ICoreWebView2FocusChangedEventHandler* eventHandler,                       \
    EventRegistrationToken* token)                                                               \
  X(16, remove_GotFocus, EventRegistrationToken token)                                           \
  X(17, add_LostFocus, ICoreWebView2FocusChangedEventHandler* eventHandler,                      \
    EventRegistrationToken* token)                                                               \
  X(18, remove_LostFocus, EventRegistrationToken token)                                          \
  X(19, add_AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler, \
    EventRegistrationToken* token)                                                               \
  X(20, remove_AcceleratorKeyPressed, EventRegistrationToken token)                              \
  X(21, get_ParentWindow, HWND* parentWindow)                                                    \
  X(22, put_ParentWindow, HWND parentWindow)                                                     \
  X(23, NotifyParentWindowPositionChanged)                                                       \
  X(24, Close)                                                                                   \
  X(25, get_CoreWebView2, ICoreWebView2** coreWebView2)

// ---- ICoreWebView2 (runtime, up to slot 57 AddWebResourceRequestedFilter) --------------------

#define VELMORA_WV2_WEBVIEW(X)                                                                    \
  X(3, get_Settings, ICoreWebView2Settings** settings)                                            \
  X(4, get_Source, LPWSTR* uri)                                                                   \
  X(5, Navigate, LPCWSTR uri)                                                                     \
  X(6, NavigateToString, LPCWSTR htmlContent)                                                     \
  X(7, add_NavigationStarting, ICoreWebView2NavigationStartingEventHandler* eventHandler,         \
    EventRegistrationToken* token)                                                                \
  X(8, remove_NavigationStarting, EventRegistrationToken token)                                   \
  X(9, add_ContentLoading, ICoreWebView2ContentLoadingEventHandler* eventHandler,                 \
    EventRegistrationToken* token)                                                                \
  X(10, remove_ContentLoading, EventRegistrationToken token)                                      \
  X(11, add_SourceChanged, ICoreWebView2SourceChangedEventHandler* eventHandler,                  \
    EventRegistrationToken* token)                                                                \
  X(12, remove_SourceChanged, EventRegistrationToken token)                                       \
  X(13, add_HistoryChanged, ICoreWebView2HistoryChangedEventHandler* eventHandler,                \
    EventRegistrationToken* token)                                                                \
  X(14, remove_HistoryChanged, EventRegistrationToken token)                                      \
  X(15, add_NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler* eventHandler,      \
    EventRegistrationToken* token)                                                                \
  X(16, remove_NavigationCompleted, EventRegistrationToken token)                                 \
  X(17, add_FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler* eventHandler,   \
    EventRegistrationToken* token)                                                                \
  X(18, remove_FrameNavigationStarting, EventRegistrationToken token)                             \
  X(19, add_FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler* eventHandler, \
    EventRegistrationToken* token)                                                                \
  X(20, remove_FrameNavigationCompleted, EventRegistrationToken token)                            \
  X(21, add_ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler,      \
    EventRegistrationToken* token)                                                                \
  X(22, remove_ScriptDialogOpening, EventRegistrationToken token)                                 \
  X(23, add_PermissionRequested, ICoreWebView2PermissionRequestedEventHandler* eventHandler,      \
    EventRegistrationToken* token)                                                                \
  X(24, remove_PermissionRequested, EventRegistrationToken token)                                 \
  X(25, add_ProcessFailed, ICoreWebView2ProcessFailedEventHandler* eventHandler,                  \
    EventRegistrationToken* token)                                                                \
  X(26, remove_ProcessFailed, EventRegistrationToken token)                                       \
  X(27, AddScriptToExecuteOnDocumentCreated, LPCWSTR javaScript,                                  \
    ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler)                    \
  X(28, RemoveScriptToExecuteOnDocumentCreated, LPCWSTR id)                                       \
  X(29, ExecuteScript, LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler)   \
  X(30, CapturePreview, COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat,                    \
    IStream* imageStream, ICoreWebView2CapturePreviewCompletedHandler* handler)                   \
  X(31, Reload)                                                                                   \
  X(32, PostWebMessageAsJson, LPCWSTR webMessageAsJson)                                           \
  X(33, PostWebMessageAsString, LPCWSTR webMessageAsString)                                       \
  X(34, add_WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler* handler,             \
    EventRegistrationToken* token)                                                                \
  X(35, remove_WebMessageReceived, EventRegistrationToken token)                                  \
  X(36, CallDevToolsProtocolMethod, LPCWSTR methodName, LPCWSTR parametersAsJson,                 \
    ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler)                             \
  X(37, get_BrowserProcessId, UINT32* value)                                                      \
  X(38, get_CanGoBack, BOOL* canGoBack)                                                           \
  X(39, get_CanGoForward, BOOL* canGoForward)                                                     \
  X(40, GoBack)                                                                                   \
  X(41, GoForward)                                                                                \
  X(42, GetDevToolsProtocolEventReceiver, LPCWSTR eventName,                                      \
    ICoreWebView2DevToolsProtocolEventReceiver** receiver)                                        \
  X(43, Stop)                                                                                     \
  X(44, add_NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler* eventHandler,        \
    EventRegistrationToken* token)                                                                \
  X(45, remove_NewWindowRequested, EventRegistrationToken token)                                  \
  X(46, add_DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,    \
    EventRegistrationToken* token)                                                                \
  X(47, remove_DocumentTitleChanged, EventRegistrationToken token)                                \
  X(48, get_DocumentTitle, LPWSTR* title)                                                         \
  X(49, AddHostObjectToScript, LPCWSTR name, VARIANT* object)                                     \
  X(50, RemoveHostObjectFromScript, LPCWSTR name)                                                 \
  X(51, OpenDevToolsWindow)                                                                       \
  X(52, add_ContainsFullScreenElementChanged,                                                     \
    ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,                      \
    EventRegistrationToken* token)                                                                \
  X(53, remove_ContainsFullScreenElementChanged, EventRegistrationToken token)                    \
  X(54, get_ContainsFullScreenElement, BOOL* containsFullScreenElement)                           \
  X(55, add_WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler* eventHandler,    \
    EventRegistrationToken* token)                                                                \
  X(56, remove_WebResourceRequested, EventRegistrationToken token)                                \
  X(57, AddWebResourceRequestedFilter, LPCWSTR uri,                                               \
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext)

// ---- Settings, each extending the previous one ----------------------------------------------

#define VELMORA_WV2_SETTINGS(X)                                                  \
  X(3, get_IsScriptEnabled, BOOL* isScriptEnabled)                               \
  X(4, put_IsScriptEnabled, BOOL isScriptEnabled)                                \
  X(5, get_IsWebMessageEnabled, BOOL* isWebMessageEnabled)                       \
  X(6, put_IsWebMessageEnabled, BOOL isWebMessageEnabled)                        \
  X(7, get_AreDefaultScriptDialogsEnabled, BOOL* areDefaultScriptDialogsEnabled) \
  X(8, put_AreDefaultScriptDialogsEnabled, BOOL areDefaultScriptDialogsEnabled)  \
  X(9, get_IsStatusBarEnabled, BOOL* isStatusBarEnabled)                         \
  X(10, put_IsStatusBarEnabled, BOOL isStatusBarEnabled)                         \
  X(11, get_AreDevToolsEnabled, BOOL* areDevToolsEnabled)                        \
  X(12, put_AreDevToolsEnabled, BOOL areDevToolsEnabled)                         \
  X(13, get_AreDefaultContextMenusEnabled, BOOL* enabled)                        \
  X(14, put_AreDefaultContextMenusEnabled, BOOL enabled)                         \
  X(15, get_AreHostObjectsAllowed, BOOL* allowed)                                \
  X(16, put_AreHostObjectsAllowed, BOOL allowed)                                 \
  X(17, get_IsZoomControlEnabled, BOOL* enabled)                                 \
  X(18, put_IsZoomControlEnabled, BOOL enabled)                                  \
  X(19, get_IsBuiltInErrorPageEnabled, BOOL* enabled)                            \
  X(20, put_IsBuiltInErrorPageEnabled, BOOL enabled)

#define VELMORA_WV2_SETTINGS2(X)      \
  X(21, get_UserAgent, LPWSTR* value) \
  X(22, put_UserAgent, LPCWSTR value)

#define VELMORA_WV2_SETTINGS3(X)                           \
  X(23, get_AreBrowserAcceleratorKeysEnabled, BOOL* value) \
  X(24, put_AreBrowserAcceleratorKeysEnabled, BOOL value)

#define VELMORA_WV2_SETTINGS4(X)                    \
  X(25, get_IsPasswordAutosaveEnabled, BOOL* value) \
  X(26, put_IsPasswordAutosaveEnabled, BOOL value)  \
  X(27, get_IsGeneralAutofillEnabled, BOOL* value)  \
  X(28, put_IsGeneralAutofillEnabled, BOOL value)

#define VELMORA_WV2_SETTINGS5(X)             \
  X(29, get_IsPinchZoomEnabled, BOOL* value) \
  X(30, put_IsPinchZoomEnabled, BOOL value)

#define VELMORA_WV2_SETTINGS6(X)                   \
  X(31, get_IsSwipeNavigationEnabled, BOOL* value) \
  X(32, put_IsSwipeNavigationEnabled, BOOL value)

// ---- Events and their arguments -------------------------------------------------------------

#define VELMORA_WV2_NAVIGATION_STARTING_HANDLER(X) \
  X(3, Invoke, ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args)

#define VELMORA_WV2_NAVIGATION_STARTING_ARGS(X)                              \
  X(3, get_Uri, LPWSTR* uri)                                                 \
  X(4, get_IsUserInitiated, BOOL* isUserInitiated)                           \
  X(5, get_IsRedirected, BOOL* isRedirected)                                 \
  X(6, get_RequestHeaders, ICoreWebView2HttpRequestHeaders** requestHeaders) \
  X(7, get_Cancel, BOOL* cancel)                                             \
  X(8, put_Cancel, BOOL cancel)

#define VELMORA_WV2_NAVIGATION_COMPLETED_HANDLER(X) \
  X(3, Invoke, ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args)

#define VELMORA_WV2_NAVIGATION_COMPLETED_ARGS(X)                          \
  X(3, get_IsSuccess, BOOL* isSuccess)                                    \
  X(4, get_WebErrorStatus, COREWEBVIEW2_WEB_ERROR_STATUS* webErrorStatus) \
  X(5, get_NavigationId, UINT64* navigationId)

#define VELMORA_WV2_NEW_WINDOW_HANDLER(X) \
  X(3, Invoke, ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args)

#define VELMORA_WV2_NEW_WINDOW_ARGS(X)           \
  X(3, get_Uri, LPWSTR* uri)                     \
  X(4, put_NewWindow, ICoreWebView2* newWindow)  \
  X(5, get_NewWindow, ICoreWebView2** newWindow) \
  X(6, put_Handled, BOOL handled)                \
  X(7, get_Handled, BOOL* handled)               \
  X(8, get_IsUserInitiated, BOOL* isUserInitiated)

#define VELMORA_WV2_WEB_MESSAGE_HANDLER(X) \
  X(3, Invoke, ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args)

#define VELMORA_WV2_WEB_MESSAGE_ARGS(X)     \
  X(3, get_Source, LPWSTR* value)           \
  X(4, get_WebMessageAsJson, LPWSTR* value) \
  X(5, TryGetWebMessageAsString, LPWSTR* value)

#define VELMORA_WV2_WEB_RESOURCE_HANDLER(X) \
  X(3, Invoke, ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args)

#define VELMORA_WV2_WEB_RESOURCE_ARGS(X)                          \
  X(3, get_Request, ICoreWebView2WebResourceRequest** request)    \
  X(4, get_Response, ICoreWebView2WebResourceResponse** response) \
  X(5, put_Response, ICoreWebView2WebResourceResponse* response)

#define VELMORA_WV2_WEB_RESOURCE_REQUEST(X) X(3, get_Uri, LPWSTR* uri)

// Only created by the environment and handed back to the runtime.
#define VELMORA_WV2_WEB_RESOURCE_RESPONSE(X)

#define VELMORA_WV2_EXECUTE_SCRIPT_COMPLETED(X) X(3, Invoke, HRESULT errorCode, LPCWSTR result)

#define VELMORA_WV2_ADD_SCRIPT_COMPLETED(X) X(3, Invoke, HRESULT errorCode, LPCWSTR result)

#define VELMORA_WV2_PROCESS_FAILED_HANDLER(X) \
  X(3, Invoke, ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args)

#define VELMORA_WV2_PROCESS_FAILED_ARGS(X) \
  X(3, get_ProcessFailedKind, COREWEBVIEW2_PROCESS_FAILED_KIND* value)

#define VELMORA_WV2_FOCUS_CHANGED_HANDLER(X) \
  X(3, Invoke, ICoreWebView2Controller* sender, IUnknown* args)

// The order of the arguments' slots is the interface's declaration order: Reason, then Handled
// read and written.
#define VELMORA_WV2_MOVE_FOCUS_REQUESTED_HANDLER(X) \
  X(3, Invoke, ICoreWebView2Controller* sender, ICoreWebView2MoveFocusRequestedEventArgs* args)

#define VELMORA_WV2_MOVE_FOCUS_REQUESTED_ARGS(X)           \
  X(3, get_Reason, COREWEBVIEW2_MOVE_FOCUS_REASON* reason) \
  X(4, get_Handled, BOOL* value)                           \
  X(5, put_Handled, BOOL value)

#define VELMORA_WV2_ACCELERATOR_KEY_HANDLER(X) \
  X(3, Invoke, ICoreWebView2Controller* sender, ICoreWebView2AcceleratorKeyPressedEventArgs* args)

#define VELMORA_WV2_ACCELERATOR_KEY_ARGS(X)                                        \
  X(3, get_KeyEventKind, COREWEBVIEW2_KEY_EVENT_KIND* keyEventKind)                \
  X(4, get_VirtualKey, UINT* virtualKey)                                           \
  X(5, get_KeyEventLParam, INT* lParam)                                            \
  X(6, get_PhysicalKeyStatus, COREWEBVIEW2_PHYSICAL_KEY_STATUS* physicalKeyStatus) \
  X(7, get_Handled, BOOL* handled)                                                 \
  X(8, put_Handled, BOOL handled)

// ---- The declarations -----------------------------------------------------------------------

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, IUnknown,
    VELMORA_WV2_ENVIRONMENT_COMPLETED, 4,
    {0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}})
VELMORA_WV2_ENVIRONMENT_COMPLETED(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2EnvironmentVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Environment, IUnknown, VELMORA_WV2_ENVIRONMENT, 8,
    {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}})
VELMORA_WV2_ENVIRONMENT(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Environment2Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Environment2, ICoreWebView2Environment, VELMORA_WV2_ENVIRONMENT2, 9,
    {0x41f3632b, 0x5ef4, 0x404f, {0xad, 0x82, 0x2d, 0x60, 0x6c, 0x5a, 0x9a, 0x21}})
VELMORA_WV2_ENVIRONMENT2(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Environment3Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Environment3, ICoreWebView2Environment2, VELMORA_WV2_ENVIRONMENT3, 11,
    {0x80a22ae3, 0xbe7c, 0x4ce2, {0xaf, 0xe1, 0x5a, 0x50, 0x05, 0x6c, 0xde, 0xeb}})
VELMORA_WV2_ENVIRONMENT3(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Environment4Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Environment4, ICoreWebView2Environment3, VELMORA_WV2_ENVIRONMENT4, 12,
    {0x20944379, 0x6dcf, 0x41d6, {0xa0, 0xa0, 0xab, 0xc0, 0xfc, 0x50, 0xde, 0x0d}})
VELMORA_WV2_ENVIRONMENT4(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Environment5Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Environment5, ICoreWebView2Environment4, VELMORA_WV2_ENVIRONMENT5, 14,
    {0x319e423d, 0xe0d7, 0x4b8d, {0x92, 0x54, 0xae, 0x94, 0x75, 0xde, 0x9b, 0x17}})
VELMORA_WV2_ENVIRONMENT5(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2BrowserProcessExitedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2BrowserProcessExitedEventHandler, IUnknown, VELMORA_WV2_BROWSER_EXITED_HANDLER, 4,
    {0xfa504257, 0xa216, 0x4911, {0xa8, 0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61}})
VELMORA_WV2_BROWSER_EXITED_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2BrowserProcessExitedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2BrowserProcessExitedEventArgs, IUnknown, VELMORA_WV2_BROWSER_EXITED_ARGS, 4,
    {0x1f00663f, 0xaf8c, 0x4782, {0x9c, 0xdd, 0xdd, 0x01, 0xc5, 0x2e, 0x34, 0xcb}})
VELMORA_WV2_BROWSER_EXITED_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2CreateCoreWebView2ControllerCompletedHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, IUnknown,
    VELMORA_WV2_CONTROLLER_COMPLETED, 4,
    {0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}})
VELMORA_WV2_CONTROLLER_COMPLETED(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2EnvironmentOptionsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2EnvironmentOptions, IUnknown, VELMORA_WV2_OPTIONS, 11,
    {0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}})
VELMORA_WV2_OPTIONS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

// Derives from IUnknown, not from ICoreWebView2EnvironmentOptions.
#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2EnvironmentOptions3Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2EnvironmentOptions3, IUnknown, VELMORA_WV2_OPTIONS3, 5,
    {0x4a5c436e, 0xa9e3, 0x4a2e, {0x89, 0xc3, 0x91, 0x0d, 0x35, 0x13, 0xf5, 0xcc}})
VELMORA_WV2_OPTIONS3(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

// Derives from IUnknown, not from ICoreWebView2EnvironmentOptions.
#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2EnvironmentOptions4Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2EnvironmentOptions4, IUnknown, VELMORA_WV2_OPTIONS4, 5,
    {0xac52d13f, 0x0d38, 0x475a, {0x9d, 0xca, 0x87, 0x65, 0x80, 0xd6, 0x79, 0x3e}})
VELMORA_WV2_OPTIONS4(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2CustomSchemeRegistrationVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2CustomSchemeRegistration, IUnknown, VELMORA_WV2_SCHEME_REGISTRATION, 10,
    {0xd60ac92c, 0x37a6, 0x4b26, {0xa3, 0x9e, 0x95, 0xcf, 0xe5, 0x90, 0x47, 0xbb}})
VELMORA_WV2_SCHEME_REGISTRATION(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2ControllerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Controller, IUnknown, VELMORA_WV2_CONTROLLER, 26,
    {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}})
VELMORA_WV2_CONTROLLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2, IUnknown, VELMORA_WV2_WEBVIEW, 58,
    {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}})
VELMORA_WV2_WEBVIEW(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2SettingsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Settings, IUnknown, VELMORA_WV2_SETTINGS, 21,
    {0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}})
VELMORA_WV2_SETTINGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Settings2Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Settings2, ICoreWebView2Settings, VELMORA_WV2_SETTINGS2, 23,
    {0xee9a0f68, 0xf46c, 0x4e32, {0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a}})
VELMORA_WV2_SETTINGS2(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Settings3Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Settings3, ICoreWebView2Settings2, VELMORA_WV2_SETTINGS3, 25,
    {0xfdb5ab74, 0xaf33, 0x4854, {0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba}})
VELMORA_WV2_SETTINGS3(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Settings4Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Settings4, ICoreWebView2Settings3, VELMORA_WV2_SETTINGS4, 29,
    {0xcb56846c, 0x4168, 0x4d53, {0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2}})
VELMORA_WV2_SETTINGS4(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Settings5Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Settings5, ICoreWebView2Settings4, VELMORA_WV2_SETTINGS5, 31,
    {0x183e7052, 0x1d03, 0x43a0, {0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39}})
VELMORA_WV2_SETTINGS5(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2Settings6Vtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2Settings6, ICoreWebView2Settings5, VELMORA_WV2_SETTINGS6, 33,
    {0x11cb3acd, 0x9bc8, 0x43b8, {0x83, 0xbf, 0xf4, 0x07, 0x53, 0x71, 0x4f, 0x87}})
VELMORA_WV2_SETTINGS6(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2NavigationStartingEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2NavigationStartingEventHandler, IUnknown, VELMORA_WV2_NAVIGATION_STARTING_HANDLER,
    4, {0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}})
VELMORA_WV2_NAVIGATION_STARTING_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2NavigationStartingEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2NavigationStartingEventArgs, IUnknown, VELMORA_WV2_NAVIGATION_STARTING_ARGS, 9,
    {0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}})
VELMORA_WV2_NAVIGATION_STARTING_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2NavigationCompletedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2NavigationCompletedEventHandler, IUnknown,
    VELMORA_WV2_NAVIGATION_COMPLETED_HANDLER, 4,
    {0xd33a35bf, 0x1c49, 0x4f98, {0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c}})
VELMORA_WV2_NAVIGATION_COMPLETED_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2NavigationCompletedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2NavigationCompletedEventArgs, IUnknown, VELMORA_WV2_NAVIGATION_COMPLETED_ARGS, 6,
    {0x30d68b7d, 0x20d9, 0x4752, {0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1}})
VELMORA_WV2_NAVIGATION_COMPLETED_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2NewWindowRequestedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2NewWindowRequestedEventHandler, IUnknown, VELMORA_WV2_NEW_WINDOW_HANDLER, 4,
    {0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}})
VELMORA_WV2_NEW_WINDOW_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2NewWindowRequestedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2NewWindowRequestedEventArgs, IUnknown, VELMORA_WV2_NEW_WINDOW_ARGS, 9,
    {0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}})
VELMORA_WV2_NEW_WINDOW_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2WebMessageReceivedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2WebMessageReceivedEventHandler, IUnknown, VELMORA_WV2_WEB_MESSAGE_HANDLER, 4,
    {0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}})
VELMORA_WV2_WEB_MESSAGE_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2WebMessageReceivedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2WebMessageReceivedEventArgs, IUnknown, VELMORA_WV2_WEB_MESSAGE_ARGS, 6,
    {0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}})
VELMORA_WV2_WEB_MESSAGE_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2WebResourceRequestedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2WebResourceRequestedEventHandler, IUnknown, VELMORA_WV2_WEB_RESOURCE_HANDLER, 4,
    {0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}})
VELMORA_WV2_WEB_RESOURCE_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2WebResourceRequestedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2WebResourceRequestedEventArgs, IUnknown, VELMORA_WV2_WEB_RESOURCE_ARGS, 6,
    {0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}})
VELMORA_WV2_WEB_RESOURCE_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2WebResourceRequestVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2WebResourceRequest, IUnknown, VELMORA_WV2_WEB_RESOURCE_REQUEST, 4,
    {0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}})
VELMORA_WV2_WEB_RESOURCE_REQUEST(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2WebResourceResponseVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2WebResourceResponse, IUnknown, VELMORA_WV2_WEB_RESOURCE_RESPONSE, 3,
    {0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}})
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2ExecuteScriptCompletedHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2ExecuteScriptCompletedHandler, IUnknown, VELMORA_WV2_EXECUTE_SCRIPT_COMPLETED, 4,
    {0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}})
VELMORA_WV2_EXECUTE_SCRIPT_COMPLETED(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL \
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, IUnknown,
    VELMORA_WV2_ADD_SCRIPT_COMPLETED, 4,
    {0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}})
VELMORA_WV2_ADD_SCRIPT_COMPLETED(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2ProcessFailedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2ProcessFailedEventHandler, IUnknown, VELMORA_WV2_PROCESS_FAILED_HANDLER, 4,
    {0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}})
VELMORA_WV2_PROCESS_FAILED_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2ProcessFailedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2ProcessFailedEventArgs, IUnknown, VELMORA_WV2_PROCESS_FAILED_ARGS, 4,
    {0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}})
VELMORA_WV2_PROCESS_FAILED_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2FocusChangedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2FocusChangedEventHandler, IUnknown, VELMORA_WV2_FOCUS_CHANGED_HANDLER, 4,
    {0x05ea24bd, 0x6452, 0x4926, {0x90, 0x14, 0x4b, 0x82, 0xb4, 0x98, 0x13, 0x5d}})
VELMORA_WV2_FOCUS_CHANGED_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2MoveFocusRequestedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2MoveFocusRequestedEventHandler, IUnknown, VELMORA_WV2_MOVE_FOCUS_REQUESTED_HANDLER,
    4, {0x69035451, 0x6dc7, 0x4cb8, {0x9b, 0xce, 0xb2, 0xbd, 0x70, 0xad, 0x28, 0x9f}})
VELMORA_WV2_MOVE_FOCUS_REQUESTED_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2MoveFocusRequestedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2MoveFocusRequestedEventArgs, IUnknown, VELMORA_WV2_MOVE_FOCUS_REQUESTED_ARGS, 6,
    {0x2d6aa13b, 0x3839, 0x4a15, {0x92, 0xfc, 0xd8, 0x8b, 0x3c, 0x0d, 0x9c, 0x9d}})
VELMORA_WV2_MOVE_FOCUS_REQUESTED_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2AcceleratorKeyPressedEventHandlerVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2AcceleratorKeyPressedEventHandler, IUnknown, VELMORA_WV2_ACCELERATOR_KEY_HANDLER,
    4, {0xb29c7e28, 0xfa79, 0x41a8, {0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2}})
VELMORA_WV2_ACCELERATOR_KEY_HANDLER(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

#define VELMORA_WV2_CURRENT_VTBL ICoreWebView2AcceleratorKeyPressedEventArgsVtbl
VELMORA_WV2_INTERFACE(
    ICoreWebView2AcceleratorKeyPressedEventArgs, IUnknown, VELMORA_WV2_ACCELERATOR_KEY_ARGS, 9,
    {0x9f760f8a, 0xfb79, 0x42be, {0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7}})
VELMORA_WV2_ACCELERATOR_KEY_ARGS(VELMORA_WV2_CHECK)
#undef VELMORA_WV2_CURRENT_VTBL

// ---- Entry points ---------------------------------------------------------------------------

// WebView2Loader.dll.
using CreateEnvironmentWithOptions = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
    ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
// The export's name as narrow text, since GetProcAddress takes names in that form. Nothing ties
// this string to the function type above: the compiler cannot notice if the pointer is cast to the
// wrong type, so name and type have to be changed together.
inline constexpr char CREATE_ENVIRONMENT_WITH_OPTIONS[] =
    "CreateCoreWebView2EnvironmentWithOptions";

// EmbeddedBrowserWebView.dll of an installed runtime. `runtime_type`: 0 installed (Evergreen),
// 1 a fixed-version folder.
using CreateWebViewEnvironmentInternal = HRESULT(STDMETHODCALLTYPE*)(
    bool unknown, int runtime_type, PCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// Goes with the internal function type directly above and not with the loader's. That signature
// has two leading parameters of its own, no folder for the browser executable, and takes the
// options as a plain IUnknown, so the two pointers cannot stand in for each other. The completed
// handler is the same type in both, which lets one handler serve either way of creating the
// environment.
inline constexpr char CREATE_ENVIRONMENT_INTERNAL[] = "CreateWebViewEnvironmentWithOptionsInternal";

}  // namespace velmora::platform::win32::wv2
