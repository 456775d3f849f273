/*
 * Maps the seven cell error codes to their texts by a linear search of a fixed table; IsErrorCode
 * holds exactly when that search finds the code.
 */
#include "styles/ErrorValues.h"

namespace {

struct TErrorValue {
    int Code;
    const char* Text;
};

constexpr TErrorValue kErrorValues[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
    {0x1D, "#NAME?"}, {0x24, "#NUM!"}, {0x2A, "#N/A"},
};

} // namespace

bool IsErrorCode(int code) { return !ErrorValueText(code).empty(); }

std::string ErrorValueText(int code)
{
    for (const TErrorValue& error : kErrorValues)
        if (error.Code == code) return error.Text;
    return "";
}
