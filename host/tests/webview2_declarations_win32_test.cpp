// The vtable layout of our WebView2 declarations, checked against slot numbers written here by
// hand from the interface table (IUnknown's three methods are slots 0-2, an interface's own
// methods follow its base's). The runtime is reached only through these slots, so a method
// declared out of order would call the wrong function on the users' machines.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "win32/webview2/webview2_declarations.h"

namespace kp::shell::win32 {
namespace {

// --- Calls into the runtime: the slot the compiler uses for a method ---------------------------

// A stand-in for an object the runtime implements: only a vtable pointer, whose entries each
// record their own slot number when called. On x64 Windows the caller sets up and removes the
// arguments, so one entry serves every method's parameter list. The object is used through the
// interface pointer as the runtime's objects are: by its vtable alone.
int calledSlot = -1;

// Each slot number makes a separate function with that number built in, so the function itself
// knows which entry was called without being told by the caller. It takes only the object pointer;
// whatever else the caller passed is left unread.
template <int Slot>
HRESULT STDMETHODCALLTYPE recordSlot(void*) {
  calledSlot = Slot;
  return S_OK;
}

// Must stay above the highest slot in the cases below, which is 98: a call through a slot past the
// end of the table would read beyond the array and jump to whatever it found there.
constexpr std::size_t kFakeSlots = 128;
using SlotEntry = HRESULT(STDMETHODCALLTYPE*)(void*);

// Builds the table from a sequence of indices: 0, 1, 2 and so on expand to recordSlot<0>,
// recordSlot<1>, recordSlot<2>, so the entry at index n records n. This is what lets a recorded
// number be read as a vtable slot.
template <std::size_t... Slot>
std::array<SlotEntry, sizeof...(Slot)> recordingVtable(std::index_sequence<Slot...>) {
  // The sequence counts in std::size_t while recordSlot takes an int, hence the cast on each
  // index.
  return {&recordSlot<static_cast<int>(Slot)>...};
}

// The table pointer has to be the first member, and the struct must have no virtual methods of its
// own: a caller going through an interface pointer reads the vtable address from the first bytes
// of the object.
struct FakeRuntimeObject {
  const SlotEntry* vtable;
};

// Makes one call on a fresh fake object and returns the slot it went through. The lambda from SLOT
// turns the pointer into an interface pointer, the compiler picks the slot from the declaration,
// and the entry found there writes its number into calledSlot.
int slotCalledBy(void (*call)(void*)) {
  // Built on the first call and kept, since the table is the same for every case.
  static const auto vtable = recordingVtable(std::make_index_sequence<kFakeSlots>());
  FakeRuntimeObject object{vtable.data()};
  // Cleared first, so that a call which never reaches the table gives -1 instead of the number
  // left by the case before it.
  calledSlot = -1;
  call(&object);
  return calledSlot;
}

// The cast from void* leaves the address as it is, so the interface pointer points exactly at the
// fake object's table pointer. The object is no real Interface, so nothing but a virtual call may
// be made through the result.
template <typename Interface>
Interface* as(void* object) {
  return static_cast<Interface*>(object);
}

// One expectation: the slot that the table gives for a method, and a function that calls this
// method on an object. The lambdas made by SLOT capture nothing, which is why they fit in a plain
// function pointer.
struct SlotCase {
  // The text of the interface and the call, such as ICoreWebView2::Navigate(nullptr), shown when
  // the case fails.
  const char* method;
  int slot;
  void (*call)(void* object);
};

// SLOT(ICoreWebView2, 5, Navigate(nullptr)): calling Navigate through an ICoreWebView2* uses
// vtable slot 5.
// clang-format off
#define SLOT(Interface, slot, call) \
  SlotCase{#Interface "::" #call, slot, [](void* o) { (void)as<Interface>(o)->call; }}
// clang-format on

constexpr RECT kRect{0, 0, 640, 480};
// These structs are passed by value to methods that take one. No table entry reads them, so their
// types matter for choosing the method and their contents do not.
constexpr POINT kPoint{8, 8};
constexpr EventRegistrationToken kToken{42};
// The members are in the order A, R, G, B, so this is opaque white.
constexpr COREWEBVIEW2_COLOR kWhite{255, 255, 255, 255};

// Each call is compiled against the declaration and its slot is compared with the number beside
// it. The list need not name every method to notice a lost one: were a single declaration between
// slots 8 and 15 missing, add_NavigationCompleted would report 14, and the later methods would be
// one too low as well. Navigate is also called through ICoreWebView2_10, where it must keep slot
// 5, because a derived interface puts its own methods after the inherited ones.
TEST(WebView2Declarations, MethodsCallTheirTableSlot) {
  // Null pointers serve as arguments throughout because the recording entries never follow them.
  // Commas inside a call's parentheses do not split the macro argument, so a method with several
  // parameters can be written as it stands. To add a case, take the slot from the interface table
  // and not from the declarations, or the check would compare them with themselves.
  const std::vector<SlotCase> cases = {
      SLOT(ICoreWebView2, 0, QueryInterface(IID_ICoreWebView2, nullptr)),
      SLOT(ICoreWebView2, 1, AddRef()),
      SLOT(ICoreWebView2, 2, Release()),
      // ICoreWebView2: 58 own methods, slots 3-60.
      SLOT(ICoreWebView2, 3, get_Settings(nullptr)),
      SLOT(ICoreWebView2, 4, get_Source(nullptr)),
      SLOT(ICoreWebView2, 5, Navigate(nullptr)),
      SLOT(ICoreWebView2, 6, NavigateToString(nullptr)),
      SLOT(ICoreWebView2, 7, add_NavigationStarting(nullptr, nullptr)),
      SLOT(ICoreWebView2, 8, remove_NavigationStarting(kToken)),
      SLOT(ICoreWebView2, 15, add_NavigationCompleted(nullptr, nullptr)),
      SLOT(ICoreWebView2, 23, add_PermissionRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2, 25, add_ProcessFailed(nullptr, nullptr)),
      SLOT(ICoreWebView2, 27, AddScriptToExecuteOnDocumentCreated(nullptr, nullptr)),
      SLOT(ICoreWebView2, 29, ExecuteScript(nullptr, nullptr)),
      SLOT(ICoreWebView2, 31, Reload()),
      SLOT(ICoreWebView2, 32, PostWebMessageAsJson(nullptr)),
      SLOT(ICoreWebView2, 33, PostWebMessageAsString(nullptr)),
      SLOT(ICoreWebView2, 34, add_WebMessageReceived(nullptr, nullptr)),
      SLOT(ICoreWebView2, 35, remove_WebMessageReceived(kToken)),
      SLOT(ICoreWebView2, 40, GoBack()),
      SLOT(ICoreWebView2, 43, Stop()),
      SLOT(ICoreWebView2, 44, add_NewWindowRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2, 46, add_DocumentTitleChanged(nullptr, nullptr)),
      SLOT(ICoreWebView2, 48, get_DocumentTitle(nullptr)),
      SLOT(ICoreWebView2, 51, OpenDevToolsWindow()),
      SLOT(ICoreWebView2, 55, add_WebResourceRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2, 56, remove_WebResourceRequested(kToken)),
      SLOT(ICoreWebView2, 57,
           AddWebResourceRequestedFilter(L"*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)),
      SLOT(ICoreWebView2, 58,
           RemoveWebResourceRequestedFilter(L"*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)),
      SLOT(ICoreWebView2, 59, add_WindowCloseRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2, 60, remove_WindowCloseRequested(kToken)),
      // ICoreWebView2_2 ... _10 follow one after the other.
      SLOT(ICoreWebView2_2, 61, add_WebResourceResponseReceived(nullptr, nullptr)),
      SLOT(ICoreWebView2_2, 63, NavigateWithWebResourceRequest(nullptr)),
      SLOT(ICoreWebView2_2, 64, add_DOMContentLoaded(nullptr, nullptr)),
      SLOT(ICoreWebView2_2, 66, get_CookieManager(nullptr)),
      SLOT(ICoreWebView2_2, 67, get_Environment(nullptr)),
      SLOT(ICoreWebView2_3, 68, TrySuspend(nullptr)),
      SLOT(ICoreWebView2_3, 71,
           SetVirtualHostNameToFolderMapping(nullptr, nullptr,
                                             COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY)),
      SLOT(ICoreWebView2_3, 72, ClearVirtualHostNameToFolderMapping(nullptr)),
      SLOT(ICoreWebView2_4, 73, add_FrameCreated(nullptr, nullptr)),
      SLOT(ICoreWebView2_4, 75, add_DownloadStarting(nullptr, nullptr)),
      SLOT(ICoreWebView2_4, 76, remove_DownloadStarting(kToken)),
      SLOT(ICoreWebView2_5, 77, add_ClientCertificateRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2_6, 79, OpenTaskManagerWindow()),
      SLOT(ICoreWebView2_7, 80, PrintToPdf(nullptr, nullptr, nullptr)),
      SLOT(ICoreWebView2_8, 81, add_IsMutedChanged(nullptr, nullptr)),
      SLOT(ICoreWebView2_8, 84, put_IsMuted(TRUE)),
      SLOT(ICoreWebView2_8, 87, get_IsDocumentPlayingAudio(nullptr)),
      SLOT(ICoreWebView2_9, 88, add_IsDefaultDownloadDialogOpenChanged(nullptr, nullptr)),
      SLOT(ICoreWebView2_9, 96, put_DefaultDownloadDialogMargin(kPoint)),
      SLOT(ICoreWebView2_10, 97, add_BasicAuthenticationRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2_10, 98, remove_BasicAuthenticationRequested(kToken)),
      SLOT(ICoreWebView2_10, 5, Navigate(nullptr)),
      // ICoreWebView2Controller: 23 own methods, slots 3-25; then Controller2 and 3.
      SLOT(ICoreWebView2Controller, 3, get_IsVisible(nullptr)),
      SLOT(ICoreWebView2Controller, 4, put_IsVisible(TRUE)),
      SLOT(ICoreWebView2Controller, 5, get_Bounds(nullptr)),
      SLOT(ICoreWebView2Controller, 6, put_Bounds(kRect)),
      SLOT(ICoreWebView2Controller, 7, get_ZoomFactor(nullptr)),
      SLOT(ICoreWebView2Controller, 8, put_ZoomFactor(1.0)),
      SLOT(ICoreWebView2Controller, 11, SetBoundsAndZoomFactor(kRect, 1.0)),
      SLOT(ICoreWebView2Controller, 12, MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC)),
      SLOT(ICoreWebView2Controller, 13, add_MoveFocusRequested(nullptr, nullptr)),
      SLOT(ICoreWebView2Controller, 15, add_GotFocus(nullptr, nullptr)),
      SLOT(ICoreWebView2Controller, 19, add_AcceleratorKeyPressed(nullptr, nullptr)),
      SLOT(ICoreWebView2Controller, 20, remove_AcceleratorKeyPressed(kToken)),
      SLOT(ICoreWebView2Controller, 21, get_ParentWindow(nullptr)),
      SLOT(ICoreWebView2Controller, 22, put_ParentWindow(nullptr)),
      SLOT(ICoreWebView2Controller, 23, NotifyParentWindowPositionChanged()),
      SLOT(ICoreWebView2Controller, 24, Close()),
      SLOT(ICoreWebView2Controller, 25, get_CoreWebView2(nullptr)),
      SLOT(ICoreWebView2Controller2, 26, get_DefaultBackgroundColor(nullptr)),
      SLOT(ICoreWebView2Controller2, 27, put_DefaultBackgroundColor(kWhite)),
      SLOT(ICoreWebView2Controller3, 28, get_RasterizationScale(nullptr)),
      SLOT(ICoreWebView2Controller3, 29, put_RasterizationScale(1.0)),
      SLOT(ICoreWebView2Controller3, 31, put_ShouldDetectMonitorScaleChanges(TRUE)),
      SLOT(ICoreWebView2Controller3, 32, add_RasterizationScaleChanged(nullptr, nullptr)),
      SLOT(ICoreWebView2Controller3, 35, put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS)),
      // ICoreWebView2Environment: 5 own methods, slots 3-7; then Environment2 ... 8.
      SLOT(ICoreWebView2Environment, 3, CreateCoreWebView2Controller(nullptr, nullptr)),
      SLOT(ICoreWebView2Environment, 4,
           CreateWebResourceResponse(nullptr, 200, L"OK", L"", nullptr)),
      SLOT(ICoreWebView2Environment, 5, get_BrowserVersionString(nullptr)),
      SLOT(ICoreWebView2Environment, 6, add_NewBrowserVersionAvailable(nullptr, nullptr)),
      SLOT(ICoreWebView2Environment, 7, remove_NewBrowserVersionAvailable(kToken)),
      SLOT(ICoreWebView2Environment2, 8,
           CreateWebResourceRequest(nullptr, nullptr, nullptr, nullptr, nullptr)),
      SLOT(ICoreWebView2Environment3, 9, CreateCoreWebView2CompositionController(nullptr, nullptr)),
      SLOT(ICoreWebView2Environment4, 11, GetProviderForHwnd(nullptr, nullptr)),
      SLOT(ICoreWebView2Environment5, 12, add_BrowserProcessExited(nullptr, nullptr)),
      SLOT(ICoreWebView2Environment6, 14, CreatePrintSettings(nullptr)),
      SLOT(ICoreWebView2Environment7, 15, get_UserDataFolder(nullptr)),
      SLOT(ICoreWebView2Environment8, 18, GetProcessInfos(nullptr)),
      // ICoreWebView2Settings: 18 own methods, slots 3-20; then Settings2 ... 6.
      SLOT(ICoreWebView2Settings, 3, get_IsScriptEnabled(nullptr)),
      SLOT(ICoreWebView2Settings, 4, put_IsScriptEnabled(TRUE)),
      SLOT(ICoreWebView2Settings, 6, put_IsWebMessageEnabled(TRUE)),
      SLOT(ICoreWebView2Settings, 8, put_AreDefaultScriptDialogsEnabled(FALSE)),
      SLOT(ICoreWebView2Settings, 10, put_IsStatusBarEnabled(FALSE)),
      SLOT(ICoreWebView2Settings, 12, put_AreDevToolsEnabled(FALSE)),
      SLOT(ICoreWebView2Settings, 14, put_AreDefaultContextMenusEnabled(FALSE)),
      SLOT(ICoreWebView2Settings, 16, put_AreHostObjectsAllowed(FALSE)),
      SLOT(ICoreWebView2Settings, 18, put_IsZoomControlEnabled(FALSE)),
      SLOT(ICoreWebView2Settings, 19, get_IsBuiltInErrorPageEnabled(nullptr)),
      SLOT(ICoreWebView2Settings, 20, put_IsBuiltInErrorPageEnabled(FALSE)),
      SLOT(ICoreWebView2Settings2, 21, get_UserAgent(nullptr)),
      SLOT(ICoreWebView2Settings2, 22, put_UserAgent(nullptr)),
      SLOT(ICoreWebView2Settings3, 24, put_AreBrowserAcceleratorKeysEnabled(FALSE)),
      SLOT(ICoreWebView2Settings4, 26, put_IsPasswordAutosaveEnabled(FALSE)),
      SLOT(ICoreWebView2Settings4, 28, put_IsGeneralAutofillEnabled(FALSE)),
      SLOT(ICoreWebView2Settings5, 30, put_IsPinchZoomEnabled(FALSE)),
      SLOT(ICoreWebView2Settings6, 32, put_IsSwipeNavigationEnabled(FALSE)),
      // Event arguments and the objects they hand over.
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, 3, get_Request(nullptr)),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, 4, get_Response(nullptr)),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, 5, put_Response(nullptr)),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, 6, GetDeferral(nullptr)),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, 7, get_ResourceContext(nullptr)),
      SLOT(ICoreWebView2WebResourceRequest, 3, get_Uri(nullptr)),
      SLOT(ICoreWebView2WebResourceRequest, 5, get_Method(nullptr)),
      SLOT(ICoreWebView2WebResourceRequest, 7, get_Content(nullptr)),
      SLOT(ICoreWebView2WebResourceRequest, 9, get_Headers(nullptr)),
      SLOT(ICoreWebView2WebResourceResponse, 3, get_Content(nullptr)),
      SLOT(ICoreWebView2WebResourceResponse, 5, get_Headers(nullptr)),
      SLOT(ICoreWebView2WebResourceResponse, 7, put_StatusCode(404)),
      SLOT(ICoreWebView2WebResourceResponse, 9, put_ReasonPhrase(nullptr)),
      SLOT(ICoreWebView2HttpRequestHeaders, 3, GetHeader(nullptr, nullptr)),
      SLOT(ICoreWebView2HttpRequestHeaders, 6, SetHeader(nullptr, nullptr)),
      SLOT(ICoreWebView2HttpRequestHeaders, 8, GetIterator(nullptr)),
      SLOT(ICoreWebView2HttpResponseHeaders, 3, AppendHeader(nullptr, nullptr)),
      SLOT(ICoreWebView2HttpResponseHeaders, 7, GetIterator(nullptr)),
      SLOT(ICoreWebView2Deferral, 3, Complete()),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, 3, get_Source(nullptr)),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, 4, get_WebMessageAsJson(nullptr)),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, 5, TryGetWebMessageAsString(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 3, get_Uri(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 4, get_IsUserInitiated(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 5, get_IsRedirected(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 6, get_RequestHeaders(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 7, get_Cancel(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 8, put_Cancel(TRUE)),
      SLOT(ICoreWebView2NavigationStartingEventArgs, 9, get_NavigationId(nullptr)),
      SLOT(ICoreWebView2NavigationStartingEventArgs2, 10,
           get_AdditionalAllowedFrameAncestors(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 3, get_Uri(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 4, put_NewWindow(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 5, get_NewWindow(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 6, put_Handled(TRUE)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 7, get_Handled(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 8, get_IsUserInitiated(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 9, GetDeferral(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, 10, get_WindowFeatures(nullptr)),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs2, 11, get_Name(nullptr)),
      SLOT(ICoreWebView2NavigationCompletedEventArgs, 3, get_IsSuccess(nullptr)),
      SLOT(ICoreWebView2NavigationCompletedEventArgs, 4, get_WebErrorStatus(nullptr)),
      SLOT(ICoreWebView2PermissionRequestedEventArgs, 4, get_PermissionKind(nullptr)),
      SLOT(ICoreWebView2PermissionRequestedEventArgs, 7,
           put_State(COREWEBVIEW2_PERMISSION_STATE_DENY)),
      SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, 6, Accept()),
      SLOT(ICoreWebView2ProcessFailedEventArgs, 3, get_ProcessFailedKind(nullptr)),
      SLOT(ICoreWebView2ProcessFailedEventArgs2, 4, get_Reason(nullptr)),
      SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, 3, get_KeyEventKind(nullptr)),
      SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, 4, get_VirtualKey(nullptr)),
      SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, 6, get_PhysicalKeyStatus(nullptr)),
      SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, 8, put_Handled(TRUE)),
  };
  // The expectation does not stop the loop, so one run lists every method that is out of place; a
  // long run of neighbours off by the same amount points to one missing or extra declaration
  // before the first of them.
  for (const SlotCase& c : cases) {
    EXPECT_EQ(slotCalledBy(c.call), c.slot) << c.method;
  }
}

#undef SLOT

// --- Calls from the runtime: objects the program implements ------------------------------------

using RawMethod = HRESULT(STDMETHODCALLTYPE*)(void* self, void* argument);

// Reads the vtable as the runtime would: the first pointer in the object is the address of the
// table, and the table is an array of function addresses. The pointer given must therefore be that
// of the interface itself, with its table pointer at offset 0. The result has no type, so the
// caller has to cast it to the right signature before calling.
void* vtableEntry(void* object, int slot) { return (*static_cast<void***>(object))[slot]; }

// The options the program hands to CreateCoreWebView2EnvironmentWithOptions; every method
// records its name, and `override` makes the compiler hold each signature to the table's.
// (__uuidof(IUnknown) is the header-only IID; IID_IUnknown would need libuuid.)
class RecordingOptions final : public ICoreWebView2EnvironmentOptions {
 public:
  // Name of the last method that went through record. QueryInterface leaves it unchanged, so it
  // cannot be checked this way.
  std::string called;

  // Answers for two IIDs and refuses others. It does not touch the reference count as a real COM
  // object would, because the object is a local variable of the test and its lifetime does not
  // depend on references.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // Compares the IIDs by value; both lead to the same pointer, since the interface derives from
    // IUnknown in a single line.
    if (IsEqualIID(iid, __uuidof(IUnknown)) ||
        IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions)) {
      *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
      return S_OK;
    }
    *object = nullptr;
    // COM expects the out pointer to be null when an interface is refused; the test checks this
    // along with the code.
    return E_NOINTERFACE;
  }
  // The counts returned here and by Release are fixed numbers that stay above zero: nothing is
  // counted and nothing is deleted. Inside a method __func__ is its bare name, AddRef, without the
  // class, which is the form used in the test's table.
  ULONG STDMETHODCALLTYPE AddRef() override { return record(__func__, 2); }
  ULONG STDMETHODCALLTYPE Release() override { return record(__func__, 1); }
  // The getters only record that they were called and leave the out parameter alone. That is what
  // allows the test to call them with a null pointer.
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR*) override {
    return record(__func__);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override {
    return record(__func__);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR*) override { return record(__func__); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return record(__func__); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR*) override {
    return record(__func__);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
    return record(__func__);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL*) override {
    return record(__func__);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return record(__func__);
  }

 private:
  // The name has to come from the caller, since __func__ evaluated in here would be "record" for
  // every method. Most callers want S_OK; AddRef and Release pass their count as the result, which
  // converts to ULONG on return.
  HRESULT record(const char* name, HRESULT result = S_OK) {
    called = name;
    return result;
  }
};

// Works in the opposite direction from the test above: there the program's calls are followed to a
// slot, here the slots are called directly and the object tells which method answered. The table
// has 11 entries, three from IUnknown and eight for the four pairs of getter and setter.
TEST(WebView2Declarations, EnvironmentOptionsMethodsSitInTheirTableSlots) {
  // The position in this array is the slot number, so the order is the expectation itself and must
  // follow the interface table.
  const std::array<const char*, 11> slots = {
      "QueryInterface",  // answered, so not recorded; checked below
      "AddRef",
      "Release",
      "get_AdditionalBrowserArguments",
      "put_AdditionalBrowserArguments",
      "get_Language",
      "put_Language",
      "get_TargetCompatibleBrowserVersion",
      "put_TargetCompatibleBrowserVersion",
      "get_AllowSingleSignOnUsingOSPrimaryAccount",
      "put_AllowSingleSignOnUsingOSPrimaryAccount",
  };
  RecordingOptions options;
  // Starts at 1 because QueryInterface would write its answer through an out pointer that this
  // call does not supply.
  for (int slot = 1; slot < static_cast<int>(slots.size()); ++slot) {
    // Emptied before each call, so a slot whose method records nothing shows an empty name and not
    // the one from the slot before.
    options.called.clear();
    // One signature with a single pointer argument stands in for all ten methods. AddRef and
    // Release ignore the argument, the setters receive a null or FALSE value, and the x64 calling
    // convention leaves clearing up to the caller, so the difference in parameters does no harm.
    reinterpret_cast<RawMethod>(vtableEntry(&options, slot))(&options, nullptr);
    EXPECT_EQ(options.called, slots[slot]) << "slot " << slot;
  }

  // Slot 0 answers QueryInterface for the interface's own IID and IUnknown's only.
  using RawQueryInterface = HRESULT(STDMETHODCALLTYPE*)(void*, REFIID, void**);
  // Needs its true signature, unlike the other slots, because this method reads the IID and writes
  // through the out pointer.
  const auto query = reinterpret_cast<RawQueryInterface>(vtableEntry(&options, 0));
  void* found = nullptr;
  EXPECT_EQ(query(&options, IID_ICoreWebView2EnvironmentOptions, &found), S_OK);
  // Checks the address as well as the result code: the caller would use this pointer for its next
  // calls.
  EXPECT_EQ(found, static_cast<ICoreWebView2EnvironmentOptions*>(&options));
  EXPECT_EQ(query(&options, __uuidof(IUnknown), &found), S_OK);
  // At this point found still holds the address from the query before, so the null expected next
  // shows that the refusal itself cleared it.
  EXPECT_EQ(query(&options, IID_ICoreWebView2Environment, &found), E_NOINTERFACE);
  EXPECT_EQ(found, nullptr);
}

// A handler the program passes to the runtime; the runtime calls slot 3 with two arguments.
// Instantiating it with the table's parameter types fails to compile if the declared Invoke
// differs; calling slot 3 directly checks the arguments arrive in order.
template <typename Handler, typename First, typename Second>
class RecordingHandler final : public Handler {
 public:
  // Both values start out as zero or null, and the arguments given to Invoke replace them. They
  // are compared afterwards to see that each one arrived in its own place.
  First first{};
  Second second{};
  // Counts the calls, so that a call which landed in some other method, or in none, is noticed
  // even if its return value happens to be S_OK.
  int invoked = 0;

  // Present because the interface leaves it to be implemented; the check calls Invoke alone, so
  // refusing every IID is enough.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts again, as in RecordingOptions: the handler is a local variable of the check, and
  // no count may lead to its deletion.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The parameter types are the ones the test names. Because of override, they have to match the
  // declared Invoke exactly; a type that would merely convert does not compile.
  HRESULT STDMETHODCALLTYPE Invoke(First a, Second b) override {
    first = a;
    second = b;
    ++invoked;
    return S_OK;
  }
};

// Handler is given by the caller, while First and Second are deduced from the values passed. The
// types of those values therefore choose the signature that the handler is checked against, and
// have to be those of the interface table. The same two types are used for the raw call, so both
// sides agree on how the arguments travel.
template <typename Handler, typename First, typename Second>
void expectInvokeInSlot3(First first, Second second) {
  RecordingHandler<Handler, First, Second> handler;
  using RawInvoke = HRESULT(STDMETHODCALLTYPE*)(void*, First, Second);
  // Converted to the interface first, so that the table read below is the one the runtime would
  // find through the pointer it receives.
  Handler* asInterface = &handler;
  // Slot 3 is the first after the three of IUnknown, and Invoke is the only method a handler adds.
  // The object itself goes in as the first argument, as it does in any COM call.
  EXPECT_EQ(reinterpret_cast<RawInvoke>(vtableEntry(asInterface, 3))(asInterface, first, second),
            S_OK);
  EXPECT_EQ(handler.invoked, 1);
  // Pointers are compared as addresses, also for text, which is enough because Invoke stores what
  // it was given without copying.
  EXPECT_EQ(handler.first, first);
  EXPECT_EQ(handler.second, second);
}

// Makes a pointer that is only passed along and compared. It points at no object, so nothing may
// be called or read through it.
template <typename T>
T* fakePointer(std::uintptr_t value) {
  return reinterpret_cast<T*>(value);
}

// Runs one check for each handler, all with the same helper. The addresses are made up and differ
// between the two arguments, so a value that ended up in the other's place would not compare
// equal.
TEST(WebView2Declarations, HandlersTakeTheTableParametersInSlot3) {
  // Most events name the web view that raised them as the first argument, so the same pointer is
  // shared by those cases.
  const auto webView = fakePointer<ICoreWebView2>(0x1000);
  {
    // The expectations sit in the shared helper and would report the same lines for every handler;
    // the trace adds which handler was being checked.
    SCOPED_TRACE("CreateCoreWebView2EnvironmentCompletedHandler");
    // Completion handlers take a result code first instead of a sender. A failure code differs
    // from the zero that the stored value starts with, so it shows that the argument really
    // arrived.
    expectInvokeInSlot3<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        HRESULT{E_ABORT}, fakePointer<ICoreWebView2Environment>(0x2000));
  }
  {
    // The runtime hands over the first controller interface; later ones come by QueryInterface.
    SCOPED_TRACE("CreateCoreWebView2ControllerCompletedHandler");
    expectInvokeInSlot3<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        HRESULT{S_OK}, fakePointer<ICoreWebView2Controller>(0x3000));
  }
  {
    SCOPED_TRACE("WebMessageReceivedEventHandler");
    // From here on come event handlers: the sender first, then the event's own arguments object.
    expectInvokeInSlot3<ICoreWebView2WebMessageReceivedEventHandler>(
        webView, fakePointer<ICoreWebView2WebMessageReceivedEventArgs>(0x4000));
  }
  {
    SCOPED_TRACE("WebResourceRequestedEventHandler");
    // The arguments pointer differs from those in the other cases, which makes a mismatch easy to
    // trace to its handler.
    expectInvokeInSlot3<ICoreWebView2WebResourceRequestedEventHandler>(
        webView, fakePointer<ICoreWebView2WebResourceRequestedEventArgs>(0x5000));
  }
  {
    SCOPED_TRACE("NavigationStartingEventHandler");
    expectInvokeInSlot3<ICoreWebView2NavigationStartingEventHandler>(
        webView, fakePointer<ICoreWebView2NavigationStartingEventArgs>(0x6000));
  }
  {
    SCOPED_TRACE("NavigationCompletedEventHandler");
    expectInvokeInSlot3<ICoreWebView2NavigationCompletedEventHandler>(
        webView, fakePointer<ICoreWebView2NavigationCompletedEventArgs>(0x6800));
  }
  {
    SCOPED_TRACE("NewWindowRequestedEventHandler");
    // Checks the handler for the first version of the arguments interface; the slot of the name
    // added by the second version is checked further up.
    expectInvokeInSlot3<ICoreWebView2NewWindowRequestedEventHandler>(
        webView, fakePointer<ICoreWebView2NewWindowRequestedEventArgs>(0x7000));
  }
  {
    SCOPED_TRACE("PermissionRequestedEventHandler");
    expectInvokeInSlot3<ICoreWebView2PermissionRequestedEventHandler>(
        webView, fakePointer<ICoreWebView2PermissionRequestedEventArgs>(0x7800));
  }
  {
    SCOPED_TRACE("ProcessFailedEventHandler");
    expectInvokeInSlot3<ICoreWebView2ProcessFailedEventHandler>(
        webView, fakePointer<ICoreWebView2ProcessFailedEventArgs>(0x8000));
  }
  {
    SCOPED_TRACE("DocumentTitleChangedEventHandler");
    // This event has no arguments interface of its own, so its second parameter is a plain
    // IUnknown pointer. Declaring something more specific here would fail to compile.
    expectInvokeInSlot3<ICoreWebView2DocumentTitleChangedEventHandler>(
        webView, fakePointer<IUnknown>(0x8800));
  }
  {
    SCOPED_TRACE("WindowCloseRequestedEventHandler");
    // Also takes a plain IUnknown pointer, for the same reason as the title event.
    expectInvokeInSlot3<ICoreWebView2WindowCloseRequestedEventHandler>(
        webView, fakePointer<IUnknown>(0x9000));
  }
  {
    SCOPED_TRACE("AcceleratorKeyPressedEventHandler");
    // The sender is the controller here and not the web view, so the shared pointer cannot be
    // used: accelerator keys are an event of ICoreWebView2Controller, at slots 19 and 20 above.
    expectInvokeInSlot3<ICoreWebView2AcceleratorKeyPressedEventHandler>(
        fakePointer<ICoreWebView2Controller>(0x9800),
        fakePointer<ICoreWebView2AcceleratorKeyPressedEventArgs>(0xa000));
  }
  {
    SCOPED_TRACE("ExecuteScriptCompletedHandler");
    // The second argument is text. Naming LPCWSTR spells out the type that the handler's signature
    // is built from; the content could be anything, since only the address is compared.
    expectInvokeInSlot3<ICoreWebView2ExecuteScriptCompletedHandler>(HRESULT{E_FAIL},
                                                                    LPCWSTR{L"null"});
  }
  {
    SCOPED_TRACE("AddScriptToExecuteOnDocumentCreatedCompletedHandler");
    // The text stands for the identifier the runtime gives to an added script; as above, the check
    // looks at the pointer and not at the characters.
    expectInvokeInSlot3<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        HRESULT{S_OK}, LPCWSTR{L"script-id"});
  }
}

// --- IIDs, enumerations, structs, loader entry points ------------------------------------------

std::string iidText(const IID& iid) {
  // The text form takes 36 characters, 32 hex digits and 4 hyphens, plus the closing zero: 37 in
  // all, so 40 is enough.
  char text[40];
  // The fixed widths keep leading zeros: a Data2 of 0x462 is printed as 0462. The first two bytes
  // of Data4 form the fourth group and the other six the last one. The digits come out in lower
  // case, so the expected texts have to be written that way too. The cast gives Data1 the type
  // that %lx asks for.
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0],
                iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6],
                iid.Data4[7]);
  return text;
}

// An IID is what QueryInterface is asked for, so one mistaken digit would make the runtime refuse
// an interface that it has. The compiler cannot notice this, since any 16 bytes make a valid IID;
// comparing the text form with the table does.
TEST(WebView2Declarations, IidsAreTheTables) {
  // Holds pointers to the IIDs, so the constants checked are the ones that the program itself
  // uses.
  const std::vector<std::pair<const IID*, const char*>> cases = {
      {&IID_ICoreWebView2, "76eceacb-0462-4d94-ac83-423a6793775e"},
      {&IID_ICoreWebView2_2, "9e8f0cf8-e670-4b5e-b2bc-73e061e3184c"},
      {&IID_ICoreWebView2_3, "a0d6df20-3b92-416d-aa0c-437a9c727857"},
      {&IID_ICoreWebView2Controller, "4d00c0d1-9434-4eb6-8078-8697a560334f"},
      {&IID_ICoreWebView2Controller2, "c979903e-d4ca-4228-92eb-47ee3fa96eab"},
      {&IID_ICoreWebView2Environment, "b96d755e-0319-4e92-a296-23436f46a1fc"},
      {&IID_ICoreWebView2EnvironmentOptions, "2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5"},
      {&IID_ICoreWebView2Settings, "e562e4f0-d7fa-43ac-8d71-c05150499f00"},
      {&IID_ICoreWebView2Settings3, "fdb5ab74-af33-4854-84f0-0a631deb5eba"},
      {&IID_ICoreWebView2WebResourceRequestedEventArgs, "453e667f-12c7-49d4-be6d-ddbe7956f57a"},
      {&IID_ICoreWebView2WebMessageReceivedEventArgs, "0f99a40c-e962-4207-9e92-e3d542eff849"},
      {&IID_ICoreWebView2NavigationStartingEventArgs, "5b495469-e119-438a-9b18-7604f25f2e49"},
      {&IID_ICoreWebView2NewWindowRequestedEventArgs, "34acb11c-fc37-4418-9132-f9c21d1eafb9"},
      {&IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
       "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d"},
      {&IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
       "6c4819f3-c9b7-4260-8127-c9f5bde7f68c"},
      {&IID_ICoreWebView2WebMessageReceivedEventHandler, "57213f19-00e6-49fa-8e07-898ea01ecbd2"},
      {&IID_ICoreWebView2WebResourceRequestedEventHandler, "ab00b74c-15f1-4646-80e8-e76341d25d71"},
  };
  // The left side is a std::string, so the comparison is of the characters and not of two
  // addresses. A mismatch prints both texts, which is enough to find the entry.
  for (const auto& [iid, text] : cases) EXPECT_EQ(iidText(*iid), text);
}

// The mouse and pointer kinds are the window messages they stand for, and the mouse keys the
// MK_ flags: both checked against windows.h rather than against the table alone.
TEST(WebView2Declarations, EnumerationValuesAreTheTables) {
  // Both numbers are held as long, so that enumerators of different types and the constants from
  // windows.h fit in one table.
  struct EnumCase {
    const char* name;
    long value;
    long expected;
  };
// Uses the enumerator twice, as its text for the failure message and as its value, so the two
// cannot drift apart.
#define ENUM_CASE(name, expected) \
  EnumCase { #name, name, expected }
  // A selection from each enumeration. Values in the middle or near the end are telling where the
  // members are numbered by position: with one left out before
  // COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH, it would come out as 7 instead of 8. Where the
  // expected value is a WM_ or MK_ constant, equality means that the number from a window message
  // can be passed on with a cast and needs no translation.
  const std::vector<EnumCase> cases = {
      ENUM_CASE(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL, 0),
      ENUM_CASE(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, 1),
      ENUM_CASE(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE, 3),
      ENUM_CASE(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST, 7),
      ENUM_CASE(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH, 8),
      ENUM_CASE(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER, 16),
      ENUM_CASE(COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY, 0),
      ENUM_CASE(COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_ALLOW, 1),
      ENUM_CASE(COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY_CORS, 2),
      ENUM_CASE(COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ, 6),
      ENUM_CASE(COREWEBVIEW2_PERMISSION_STATE_DEFAULT, 0),
      ENUM_CASE(COREWEBVIEW2_PERMISSION_STATE_ALLOW, 1),
      ENUM_CASE(COREWEBVIEW2_PERMISSION_STATE_DENY, 2),
      ENUM_CASE(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, 0),
      ENUM_CASE(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, 1),
      ENUM_CASE(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, 2),
      ENUM_CASE(COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED, 9),
      ENUM_CASE(COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, 14),
      ENUM_CASE(COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD, 3),
      ENUM_CASE(COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, 0),
      ENUM_CASE(COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP, 3),
      ENUM_CASE(COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT, 1),
      ENUM_CASE(COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS, 2),
      ENUM_CASE(COREWEBVIEW2_BOUNDS_MODE_USE_RASTERIZATION_SCALE, 1),
      ENUM_CASE(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG, 1),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_MOVE, WM_MOUSEMOVE),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_LEFT_BUTTON_DOWN, WM_LBUTTONDOWN),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_RIGHT_BUTTON_UP, WM_RBUTTONUP),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_X_BUTTON_DOUBLE_CLICK, WM_XBUTTONDBLCLK),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_WHEEL, WM_MOUSEWHEEL),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_HORIZONTAL_WHEEL, WM_MOUSEHWHEEL),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_KIND_LEAVE, WM_MOUSELEAVE),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_LEFT_BUTTON, MK_LBUTTON),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_CONTROL, MK_CONTROL),
      ENUM_CASE(COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_X_BUTTON2, MK_XBUTTON2),
      ENUM_CASE(COREWEBVIEW2_POINTER_EVENT_KIND_UPDATE, WM_POINTERUPDATE),
      ENUM_CASE(COREWEBVIEW2_POINTER_EVENT_KIND_DOWN, WM_POINTERDOWN),
      ENUM_CASE(COREWEBVIEW2_POINTER_EVENT_KIND_ACTIVATE, WM_POINTERACTIVATE),
  };
#undef ENUM_CASE
  // Goes through the whole table even after a mismatch, and names each enumerator that differs.
  for (const EnumCase& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}

// Enumerations cross the vtable as 32-bit values, as MIDL declares them.
static_assert(sizeof(COREWEBVIEW2_WEB_RESOURCE_CONTEXT) == 4);
// From here to the end the checks happen while compiling, so a change in layout stops the build
// before any test runs.
static_assert(sizeof(COREWEBVIEW2_MOUSE_EVENT_KIND) == 4);
// One byte for each of the four channels, with no padding. The struct is passed by value to
// put_DefaultBackgroundColor, so its size is part of the call.
static_assert(sizeof(COREWEBVIEW2_COLOR) == 4);
// Alpha comes first, which matters wherever a color is written as a plain list: {255, 0, 0, 0} is
// opaque black, not transparent red.
static_assert(offsetof(COREWEBVIEW2_COLOR, A) == 0 && offsetof(COREWEBVIEW2_COLOR, R) == 1 &&
              offsetof(COREWEBVIEW2_COLOR, G) == 2 && offsetof(COREWEBVIEW2_COLOR, B) == 3);
// Six fields of 4 bytes each make 24. The flags have to be the 4-byte BOOL; with the one-byte C++
// bool the struct would shrink and the later fields would move.
static_assert(sizeof(COREWEBVIEW2_PHYSICAL_KEY_STATUS) == 24);
// The size alone would not show two fields that had changed places, so each offset is fixed too.
// get_PhysicalKeyStatus fills in a struct supplied by the caller, and both sides must agree on
// where each field lies.
static_assert(offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, RepeatCount) == 0 &&
              offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, ScanCode) == 4 &&
              offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, IsExtendedKey) == 8 &&
              offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, IsMenuKeyDown) == 12 &&
              offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, WasKeyDown) == 16 &&
              offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, IsKeyReleased) == 20);
// The token is handed back by value to the remove_ methods, so it must have the size the runtime
// expects: a single 64-bit value.
static_assert(sizeof(EventRegistrationToken) == 8);

// The loader's entry points, as GetProcAddress results are cast to them.
static_assert(std::is_same_v<CreateCoreWebView2EnvironmentWithOptionsProc,
                             HRESULT(STDAPICALLTYPE*)(
                                 PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*)>);
// The variant without folders or options takes the completion handler alone. GetProcAddress
// returns an untyped function address, so the compiler accepts a cast to any signature; comparing
// the full type here is what holds the declaration to the right one.
static_assert(std::is_same_v<CreateCoreWebView2EnvironmentProc,
                             HRESULT(STDAPICALLTYPE*)(
                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*)>);
// Takes a folder path and gives back the version text through an out pointer, with no handler, so
// the answer is there when the call returns.
static_assert(std::is_same_v<GetAvailableCoreWebView2BrowserVersionStringProc,
                             HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*)>);

// Each numbered interface extends the one before it.
static_assert(std::is_base_of_v<ICoreWebView2_2, ICoreWebView2_10>);
// Inheritance decides where a method's slot lies: ICoreWebView2Controller ends at slot 25, so
// ICoreWebView2Controller2 begins at 26 and ICoreWebView2Controller3 at 28. The check also holds
// through the interface in between.
static_assert(std::is_base_of_v<ICoreWebView2Controller, ICoreWebView2Controller3>);
// Checks two neighbours directly, at the end of the environment chain: slot 15 belongs to the
// seventh interface, and the eighth carries on from 16.
static_assert(std::is_base_of_v<ICoreWebView2Environment7, ICoreWebView2Environment8>);
// Spans the whole settings chain, from the first interface, which ends at slot 20, to the sixth,
// whose put_IsSwipeNavigationEnabled is expected in slot 32.
static_assert(std::is_base_of_v<ICoreWebView2Settings, ICoreWebView2Settings6>);

}  // namespace
}  // namespace kp::shell::win32
