// The program's side of the held values: each operation one function of
// the page's (js_value.js holds the table they index).
#include "forms/web/js_value.h"

#include <emscripten.h>

#include <utility>

// clang-format off
EM_JS(int, quillop_global, (const char* name), { return quillopHold(globalThis[UTF8ToString(name)]); });
EM_JS(int, quillop_module_property, (const char* name), { return quillopHold(Module[UTF8ToString(name)]); });
EM_JS(int, quillop_null, (), { return quillopHold(null); });
EM_JS(int, quillop_string, (const char* text, int bytes), { return quillopHold(UTF8ToString(text, bytes)); });
EM_JS(int, quillop_number, (double number), { return quillopHold(number); });
EM_JS(int, quillop_truth, (int truth), { return quillopHold(truth !== 0); });
// The new handle stands for the same JavaScript value, not a clone: two vals copied from one
// element both act on that element.
EM_JS(int, quillop_hold_again, (int handle), { return quillopHold(quillopHeld[handle]); });
EM_JS(void, quillop_release, (int handle), { quillopRelease(handle); });
// Keys go through quillopName, which remembers a name by its address, so a reused buffer with new
// text in it would still find the old name.
EM_JS(int, quillop_get, (int handle, const char* key), {
    return quillopHold(quillopHeld[handle][quillopName(key)]);
});
// The property gets the held value itself; the handle stays with the caller, who still releases
// it.
EM_JS(void, quillop_set, (int handle, const char* key, int value), {
    quillopHeld[handle][quillopName(key)] = quillopHeld[value];
});
EM_JS(void, quillop_set_text, (int handle, const char* key, const char* text, int bytes), {
    quillopHeld[handle][quillopName(key)] = UTF8ToString(text, bytes);
});
EM_JS(void, quillop_set_number, (int handle, const char* key, double number), {
    quillopHeld[handle][quillopName(key)] = number;
});
EM_JS(void, quillop_set_truth, (int handle, const char* key, int truth), {
    quillopHeld[handle][quillopName(key)] = truth !== 0;
});
// The target is passed as `this`, which DOM methods such as appendChild need. Even an undefined
// result gets a handle, so call<void>() has one to release too.
EM_JS(int, quillop_call, (int handle, const char* name, int count, const int* arguments), {
    const target = quillopHeld[handle];
    return quillopHold(target[quillopName(name)].apply(target, quillopArguments(count, arguments)));
});
EM_JS(int, quillop_apply, (int handle, int count, const int* arguments), {
    return quillopHold(quillopHeld[handle].apply(undefined, quillopArguments(count, arguments)));
});
// Number() gives 0 for null but NaN for undefined, and as<int>() casts whatever comes back, so the
// property read must exist.
EM_JS(double, quillop_as_number, (int handle), { return Number(quillopHeld[handle]); });
EM_JS(int, quillop_as_truth, (int handle), { return quillopHeld[handle] ? 1 : 0; });
// Strictly null: the undefined of a missing property does not count.
EM_JS(int, quillop_is_null, (int handle), { return quillopHeld[handle] === null ? 1 : 0; });
EM_JS(int, quillop_is_string, (int handle), { return typeof quillopHeld[handle] === "string" ? 1 : 0; });
// A string comes back in two steps: its length in UTF-8, then its bytes
// into the room the program made for them.
EM_JS(int, quillop_string_bytes, (int handle), {
    quillopText = String(quillopHeld[handle]);
    return lengthBytesUTF8(quillopText);
});
// The limit counts the terminating zero, hence the one more: "é" is 2 bytes and needs a limit of
// 3, or it would be left out. The text is the one quillop_string_bytes kept last, so no other
// length may be asked for in between.
EM_JS(void, quillop_string_copy, (char* room, int bytes), { stringToUTF8(quillopText, room, bytes + 1); });
// clang-format on

val val::global(const char* name) { return adopt(quillop_global(name)); }
val val::module_property(const char* name) { return adopt(quillop_module_property(name)); }
val val::null() { return adopt(quillop_null()); }

val::val(const char* text) : handle_(quillop_string(text, static_cast<int>(std::char_traits<char>::length(text)))) {}
val::val(const std::string& text) : handle_(quillop_string(text.data(), static_cast<int>(text.size()))) {}
val::val(bool truth) : handle_(quillop_truth(truth)) {}
val::val(double number) : handle_(quillop_number(number)) {}
// A moved-from val holds -1, and its copy is then empty too, without a call into the page.
val::val(const val& other) : handle_(other.handle_ < 0 ? -1 : quillop_hold_again(other.handle_)) {}

val::~val()
{
    // After a move the handle belongs to the other val; releasing it here as well would free it
    // under its new owner. Zero counts as a handle.
    if (handle_ >= 0)
        quillop_release(handle_);
}

// Adopted at once, so in element["value"]["length"] the handle in the middle is released when the
// full expression ends.
val val::Get(const char* key) const { return adopt(quillop_get(handle_, key)); }
void val::Set(const char* key, const val& value) const { quillop_set(handle_, key, value.handle_); }
void val::SetText(const char* key, const char* text, int bytes) const { quillop_set_text(handle_, key, text, bytes); }
void val::SetNumber(const char* key, double number) const { quillop_set_number(handle_, key, number); }
void val::SetTruth(const char* key, bool truth) const { quillop_set_truth(handle_, key, truth); }

// Returns a bare handle that the caller must adopt, as Result() does; the argument handles are
// only borrowed for the call.
int val::CallMethod(const char* name, int count, const int* handles) const
{
    return quillop_call(handle_, name, count, handles);
}
int val::Apply(int count, const int* handles) const { return quillop_apply(handle_, count, handles); }

bool val::isNull() const { return quillop_is_null(handle_) != 0; }
bool val::isString() const { return quillop_is_string(handle_) != 0; }

template <>
double val::as<double>() const
{
    return quillop_as_number(handle_);
}
template <>
bool val::as<bool>() const
{
    return quillop_as_truth(handle_) != 0;
}
// Converts any value, so null reads as "null"; ask isString() first where that matters, as
// FromAPointer does.
template <>
std::string val::as<std::string>() const
{
    std::string text(static_cast<size_t>(quillop_string_bytes(handle_)), '\0');
    // The copy writes a terminating zero too, which the string has room for.
    quillop_string_copy(text.data(), static_cast<int>(text.size()));
    return text;
}
