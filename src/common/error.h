// The few errors that the system lets escape (registry reads and writes, the
// resource loaders, the directory walk, the batch-file write) are exceptions of
// these types; everything else reports failure through its result.
#ifndef COMMON_ERROR_H_
#define COMMON_ERROR_H_

#include <exception>
#include <string>

namespace installer {

// The system's general error type: carries a message for the default error display.
class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& message() const { return message_; }
  // UTF-8 form of the message.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

// Raised by the AES routines of the enciphered-text reader.
class EAESError : public Exception {
 public:
  using Exception::Exception;
};

// A short read or write of an in-memory stream.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace installer

#endif  // COMMON_ERROR_H_
