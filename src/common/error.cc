#include "common/error.h"

#include <utility>

#include "common/text.h"

namespace installer {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

}  // namespace installer
