#include "platform/clipboard_writer.hpp"

#include <gtk/gtk.h>
#include <string.h>

#include <array>
#include <optional>
#include <string_view>

#include "text/secret_string.hpp"
#include "text/secure_wipe.hpp"
#include "text/utf8.hpp"

#ifdef GDK_WINDOWING_X11
// Last: the display's layout, and macros (min, max) that no C++ header may see.
#include <X11/Xlibint.h>
#include <gdk/gdkx.h>
#undef min
#undef max
#endif

namespace velmora::platform {

namespace {

// Clipboard managers that honour this target keep the text out of their history.
constexpr const char* PASSWORD_HINT_TARGET = "x-kde-passwordManagerHint";
constexpr const char* PASSWORD_HINT_VALUE = "secret";

// The text targets, each converted by the writer itself into a buffer it wipes: GTK's own
// conversions (gtk_selection_data_set_text) go through temporaries of its own that are freed
// unwiped, and for COMPOUND_TEXT through Xlib's locale converter and its stack buffers.
enum class Form : guint {
  Utf8 = 1,      // UTF8_STRING, text/plain;charset=utf-8
  Latin1,        // STRING: ICCCM's ISO 8859-1
  CompoundText,  // COMPOUND_TEXT: ISO 8859-1 is its initial state, so Latin-1 text is itself
  LatinOrUtf8,   // TEXT: the owner picks the encoding
  Ascii,         // text/plain: no charset means US-ASCII
  Hint,
};

struct Target {
  const char* name;
  Form form;
};
constexpr std::array<Target, 7> TARGETS = {{
    {"UTF8_STRING", Form::Utf8},
    {"COMPOUND_TEXT", Form::CompoundText},
    {"TEXT", Form::LatinOrUtf8},
    {"STRING", Form::Latin1},
    {"text/plain;charset=utf-8", Form::Utf8},
    {"text/plain", Form::Ascii},
    {PASSWORD_HINT_TARGET, Form::Hint},
}};

// The largest code point in the text; U+FFFD stands for invalid bytes.
char32_t highest_code_point(std::string_view utf8) {
  char32_t highest = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const text::DecodedCharacter c = text::decode_utf8_at(utf8, at);
    highest = std::max(highest, c.valid ? static_cast<char32_t>(c.value) : char32_t{0xFFFD});
    at += c.size;
  }
  return highest;
}

text::SecretString to_latin1(std::string_view utf8) {
  text::SecretString out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const text::DecodedCharacter c = text::decode_utf8_at(utf8, at);
    out += static_cast<char>(c.value);
    at += c.size;
  }
  return out;
}

// What the clipboard holds: the text, and its Latin-1 form where that differs from it.
struct Owned {
  text::SecretString utf8;
  text::SecretString latin1;  // empty for ASCII, which is its own Latin-1
  bool is_latin1 = false;
  bool is_ascii = false;

  std::string_view latin1_bytes() const { return is_ascii ? utf8.view() : latin1.view(); }
};

// The bytes and the type a target is answered with; nothing for a text the target cannot carry
// (those targets are not offered for it).
struct Answer {
  std::string_view bytes;
  const char* type;
};
std::optional<Answer> answer(const Owned& owned, const Target& target) {
  switch (target.form) {
    case Form::Utf8:
      return Answer{owned.utf8, target.name};
    case Form::Latin1:
      if (!owned.is_latin1) return std::nullopt;
      return Answer{owned.latin1_bytes(), "STRING"};
    case Form::CompoundText:
      if (!owned.is_latin1) return std::nullopt;
      return Answer{owned.latin1_bytes(), "COMPOUND_TEXT"};
    case Form::LatinOrUtf8:
      if (owned.is_latin1) return Answer{owned.latin1_bytes(), "STRING"};
      return Answer{owned.utf8, "UTF8_STRING"};
    case Form::Ascii:
      if (!owned.is_ascii) return std::nullopt;
      return Answer{owned.utf8, target.name};
    case Form::Hint:
      return Answer{PASSWORD_HINT_VALUE, target.name};
  }
  return std::nullopt;
}

bool offered(const Owned& owned, const Target& target) {
  return target.form == Form::Hint || answer(owned, target).has_value();
}

// GTK asks this for what the X11 filter below does not answer itself (a MULTIPLE request, a
// clipboard manager's store at exit) and for every read on Wayland. GTK copies the bytes into a
// buffer of its own and frees it unwiped once sent: no public call reaches that buffer.
void serve(GtkClipboard*, GtkSelectionData* data, guint info, gpointer owner) {
  const auto* owned = static_cast<const Owned*>(owner);
  for (const Target& target : TARGETS) {
    if (static_cast<guint>(target.form) != info ||
        gtk_selection_data_get_target(data) != gdk_atom_intern_static_string(target.name)) {
      continue;
    }
    if (const auto a = answer(*owned, target)) {
      gtk_selection_data_set(data, gdk_atom_intern_static_string(a->type), 8,
                             reinterpret_cast<const guchar*>(a->bytes.data()),
                             static_cast<gint>(a->bytes.size()));
    }
    return;
  }
}

// A client that read the clipboard on X11 got the text through the connection's output buffer,
// which keeps it until later requests happen to overwrite it. With nothing pending (just
// flushed), the buffer holds only what was already sent.
void wipe_display_output(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  XLockDisplay(x);
  XFlush(x);
  if (x->bufptr == x->buffer)
    text::secure_wipe(x->buffer, static_cast<std::size_t>(x->bufmax - x->buffer));
  XUnlockDisplay(x);
#else
  static_cast<void>(display);
#endif
}

#ifdef GDK_WINDOWING_X11
// On X11 the writer answers a plain request for a text target itself, from its own buffers,
// before GTK sees it: GTK would copy the bytes into its own GtkSelectionData first. Everything
// else (TARGETS, MULTIPLE, TIMESTAMP, the store at exit) goes on to GTK.
const Owned* served = nullptr;

GdkFilterReturn answer_request(GdkXEvent* native, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(native);
  if (event->type != SelectionRequest || served == nullptr) return GDK_FILTER_CONTINUE;
  XSelectionRequestEvent& request = event->xselectionrequest;
  GdkDisplay* display = gdk_x11_lookup_xdisplay(request.display);
  if (display == nullptr ||
      request.selection != gdk_x11_get_xatom_by_name_for_display(display, "CLIPBOARD")) {
    return GDK_FILTER_CONTINUE;
  }
  const Target* target = nullptr;
  for (const Target& t : TARGETS) {
    if (request.target == gdk_x11_get_xatom_by_name_for_display(display, t.name)) target = &t;
  }
  if (target == nullptr) return GDK_FILTER_CONTINUE;

  // A property of None comes from clients older than ICCCM 2: the target names it.
  const Atom property = request.property != None ? request.property : request.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.property = None;
  reply.time = request.time;
  // The requestor may be gone by now; its errors are not the program's.
  gdk_x11_display_error_trap_push(display);
  if (const auto a = answer(*served, *target)) {
    XChangeProperty(request.display, request.requestor, property,
                    gdk_x11_get_xatom_by_name_for_display(display, a->type), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(a->bytes.data()),
                    static_cast<int>(a->bytes.size()));
    reply.property = property;
  }
  XSendEvent(request.display, request.requestor, False, NoEventMask,
             reinterpret_cast<XEvent*>(&reply));
  gdk_x11_display_error_trap_pop_ignored(display);
  wipe_display_output(display);
  return GDK_FILTER_REMOVE;
}
#endif

void start_serving(const Owned* owned) {
#ifdef GDK_WINDOWING_X11
  if (served == nullptr) gdk_window_add_filter(nullptr, answer_request, nullptr);
  served = owned;
#else
  static_cast<void>(owned);
#endif
}

void stop_serving() {
#ifdef GDK_WINDOWING_X11
  if (served != nullptr) gdk_window_remove_filter(nullptr, answer_request, nullptr);
  served = nullptr;
#endif
}

// Called when another owner takes the clipboard (or at exit): the copy is wiped before it goes.
void release(GtkClipboard* clipboard, gpointer owner) {
  stop_serving();
  delete static_cast<Owned*>(owner);
  wipe_display_output(clipboard != nullptr ? gtk_clipboard_get_display(clipboard) : nullptr);
}

}  // namespace

CopyResult copy_to_clipboard(std::string_view utf8) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return {false, 0};

  auto* owned = new Owned{text::SecretString(utf8), {}, false, false};
  const char32_t highest = highest_code_point(utf8);
  owned->is_latin1 = highest <= 0xFF;
  owned->is_ascii = highest <= 0x7F;
  if (owned->is_latin1 && !owned->is_ascii) owned->latin1 = to_latin1(utf8);

  std::array<GtkTargetEntry, TARGETS.size()> targets{};
  guint count = 0;
  for (const Target& target : TARGETS) {
    if (!offered(*owned, target)) continue;
    targets[count++] = {const_cast<gchar*>(target.name), 0, static_cast<guint>(target.form)};
  }
  const gboolean ok =
      gtk_clipboard_set_with_data(clipboard, targets.data(), count, serve, release, owned);
  if (ok) {
    start_serving(owned);
    // Lets a clipboard manager keep the text once the program has exited, as other systems do.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  } else {
    release(clipboard, owned);  // GTK calls it only for data it accepted
  }
  return {ok == TRUE, 0};
}

void drop_primary_selection() {
  // Clears only a selection this process set; another program's is left alone.
  if (GtkClipboard* primary = gtk_clipboard_get(GDK_SELECTION_PRIMARY))
    gtk_clipboard_clear(primary);
}

}  // namespace velmora::platform
