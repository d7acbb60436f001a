// core/exceptions.h — the one exception tree of the system. Every message a user may see
// from a platform-level failure (integer parsing, list index, file open, arithmetic) is
// worded once here, in Japanese.
#pragma once

// std
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirume {

// Base of every error: a UTF-8 message and the system's own type name ("Exception",
// "EConvertError", ...), which some messages quote.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message, std::string className = "Exception");
    const char *what() const noexcept override;
    const std::string &Message() const noexcept { return FMessage; }
    const std::string &ClassName() const noexcept { return FClassName; }

private:
    std::string FMessage;
    std::string FClassName;
};

// A text that is not a number, or a date that does not exist.
class EConvertError : public Exception
{
public:
    explicit EConvertError(std::string message);
    static EConvertError NotInteger(const std::string &text);
    static EConvertError NotFloat(const std::string &text);
    static EConvertError InvalidDate();
};

// A position outside a list ("the list-index error").
class EListError : public Exception
{
public:
    explicit EListError(std::string message);
    static EListError IndexOutOfBounds(std::int64_t index);
};

// An id or range that a container does not hold.
class ERangeError : public Exception
{
public:
    explicit ERangeError(std::string message);
};

// Errors of the id-keyed sets (wrong depth, path not registered).
class EIdSetListError : public Exception
{
public:
    explicit EIdSetListError(std::string message);
};

// Errors of the integer and string matrices.
class EMatrixError : public Exception
{
public:
    explicit EMatrixError(std::string message);
};

// A text of the user's as a message quotes it: its first line, at most maxCharacters
// characters, "…" where it was cut. A cell or a line can be a megabyte; a message is read.
std::string QuotedExcerpt(std::string_view text, std::size_t maxCharacters = 40);

// File system failures; the message names the path and the reason.
// The reason of a failed system call in Japanese, as every message of this tree says it.
std::string SystemErrorText(int errnoValue);

class EInOutError : public Exception
{
public:
    EInOutError(std::string message, std::string path, std::string className = "EInOutError");
    const std::string &Path() const noexcept { return FPath; }
    // "the file system's cannot-open error"
    static EInOutError CannotOpen(const std::string &path, int errnoValue);
    static EInOutError CannotCreate(const std::string &path, int errnoValue);
    static EInOutError CannotWrite(const std::string &path, int errnoValue);
    static EInOutError CannotRead(const std::string &path, int errnoValue);

private:
    std::string FPath;
};

// Arithmetic failures: division by zero, overflow, an invalid operation.
class EMathError : public Exception
{
public:
    explicit EMathError(std::string message, std::string className = "EMathError");
    static EMathError ZeroDivide();
    static EMathError Overflow();
    static EMathError InvalidOp();
};

// A character that code page 932 cannot hold, or bytes that are not CP932.
class EEncodingError : public Exception
{
public:
    explicit EEncodingError(std::string message);
};

// A class name that the class registry does not know.
class EClassNotFound : public Exception
{
public:
    explicit EClassNotFound(const std::string &className);
};

class ESerializerException : public Exception
{
public:
    explicit ESerializerException(std::string message, std::string className = "ESerializerException");
};

class EDeserializeException : public ESerializerException
{
public:
    EDeserializeException(const std::string &message, std::uint64_t offset);
    // byte offset in the stream where reading stopped
    std::uint64_t offset() const noexcept { return FOffset; }

private:
    std::uint64_t FOffset;
};

} // namespace mirume
