// libFuzzer target: any layout text either builds the main window or is
// refused with a layout error naming its line; nothing else may happen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forms/layout_parser.h"
#include "ui/U_Quillop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        delete new TForm1(Application, text);
    } catch (const ELayoutError&) {
        // Refused, as a bad layout must be. Any other exception escapes and
        // is reported as a finding.
    }
    return 0;
}
