// The standard exception classes' messages, kept by the program itself.
//
// libstdc++ keeps the message of std::logic_error, std::runtime_error and
// their kin in std::__cow_string, an emulation of the old copy-on-write
// std::string. Its object file also holds a transactional-memory clone of
// every constructor, and it brings the whole copy-on-write string with it,
// which in turn brings std::random_device: about 20 KB of Quillop.exe for
// classes the program uses only to carry a message. A static link takes
// the first definition it finds, and these come before libstdc++'s, so
// none of that is linked. <stdexcept> declares everything defined here;
// what it declares is all there is to the classes (every member is out of
// line), so no code compiled against the header can tell the difference.
// Should a libstdc++ member that is linked need one of its own
// definitions, the link fails on the duplicates: it cannot go unnoticed.
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

namespace std {

namespace {

// A message shared by the copies of an exception, as the copy-on-write
// string shares it: copying an exception neither allocates nor throws.
struct SharedText {
    int references;
    char text[1];
};

SharedText* SharedOf(const char* text)
{
    return reinterpret_cast<SharedText*>(const_cast<char*>(text) - offsetof(SharedText, text));
}

const char* NewText(const char* text, size_t length)
{
    auto* shared = static_cast<SharedText*>(::operator new(offsetof(SharedText, text) + length + 1));
    shared->references = 1;
    std::memcpy(shared->text, text, length);
    shared->text[length] = '\0';
    return shared->text;
}

// Atomic: an exception_ptr may hand a copy to another thread.
void Share(const char* text) { __atomic_add_fetch(&SharedOf(text)->references, 1, __ATOMIC_RELAXED); }

void Release(const char* text)
{
    if (__atomic_sub_fetch(&SharedOf(text)->references, 1, __ATOMIC_ACQ_REL) == 0)
        ::operator delete(SharedOf(text));
}

} // namespace

__cow_string::__cow_string() : _M_p(NewText("", 0)) {}
__cow_string::__cow_string(const std::string& text) : _M_p(NewText(text.data(), text.size())) {}
__cow_string::__cow_string(const char* text, size_t length) : _M_p(NewText(text, length)) {}
__cow_string::__cow_string(const __cow_string& other) noexcept : _M_p(other._M_p) { Share(_M_p); }
// A moved-from exception keeps its message: what() never returns null.
__cow_string::__cow_string(__cow_string&& other) noexcept : _M_p(other._M_p) { Share(_M_p); }
__cow_string& __cow_string::operator=(const __cow_string& other) noexcept
{
    Share(other._M_p);
    Release(_M_p);
    _M_p = other._M_p;
    return *this;
}
__cow_string& __cow_string::operator=(__cow_string&& other) noexcept { return *this = other; }
__cow_string::~__cow_string() { Release(_M_p); }

// The two that hold the message; the rest derive from them.
#define QUILLOP_MESSAGE_EXCEPTION(Class)                                                                              \
    Class::Class(const string& message) : _M_msg(message) {}                                                          \
    Class::Class(const char* message) : _M_msg(message, strlen(message)) {}                                           \
    Class::Class(const Class& other) noexcept : exception(other), _M_msg(other._M_msg) {}                             \
    Class::Class(Class&& other) noexcept : exception(other), _M_msg(other._M_msg) {}                                  \
    Class& Class::operator=(const Class& other) noexcept                                                              \
    {                                                                                                                 \
        _M_msg = other._M_msg;                                                                                        \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Class& Class::operator=(Class&& other) noexcept { return *this = other; }                                         \
    Class::~Class() noexcept {}                                                                                       \
    const char* Class::what() const noexcept { return _M_msg._M_p; }

QUILLOP_MESSAGE_EXCEPTION(logic_error)
QUILLOP_MESSAGE_EXCEPTION(runtime_error)

#undef QUILLOP_MESSAGE_EXCEPTION

// The rest add nothing to their bases but their type.
#define QUILLOP_STANDARD_EXCEPTION(Class, Base)                                                                       \
    Class::Class(const string& message) : Base(message) {}                                                            \
    Class::Class(const char* message) : Base(message) {}                                                              \
    Class::~Class() noexcept {}

QUILLOP_STANDARD_EXCEPTION(domain_error, logic_error)
QUILLOP_STANDARD_EXCEPTION(invalid_argument, logic_error)
QUILLOP_STANDARD_EXCEPTION(length_error, logic_error)
QUILLOP_STANDARD_EXCEPTION(out_of_range, logic_error)
QUILLOP_STANDARD_EXCEPTION(range_error, runtime_error)
QUILLOP_STANDARD_EXCEPTION(overflow_error, runtime_error)
QUILLOP_STANDARD_EXCEPTION(underflow_error, runtime_error)

#undef QUILLOP_STANDARD_EXCEPTION

} // namespace std
