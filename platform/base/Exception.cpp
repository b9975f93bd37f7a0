// The platform's root exception class.
#include "platform/base/Exception.h"

Exception::Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
