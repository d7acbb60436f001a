// own
#include "core/exceptions.h"

// std
#include <cerrno>
#include <string>

namespace mirume {

// Builds the errors the program throws and words their Japanese messages. The static makers
// compose a text, quoting user input through QuotedExcerpt or taking the reason for a failed
// system call from SystemErrorText, and hand it to a constructor that passes it down to Exception.
// Exception keeps the message and a class name, while EInOutError adds the path and
// EDeserializeException the stream offset. The class name is plain data and can be finer than the
// C++ type, so a catch clause selects by type and only ClassName() tells such cases apart.
std::string QuotedExcerpt(std::string_view text, std::size_t maxCharacters)
{
    // Without a line break this is npos, and substr then keeps the whole text. A break counts as a
    // cut even when nothing follows it: "12" plus a newline is quoted as "12…".
    const std::size_t lineEnd = text.find_first_of("\r\n");
    bool cut = lineEnd != std::string_view::npos;
    text = text.substr(0, lineEnd);
    std::size_t characters = 0;
    std::size_t end = 0;
    // UTF-8: a character starts at every byte that is not a continuation byte.
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            continue;
        // Tested at the first byte of the character after the limit, so the last kept character
        // retains all its continuation bytes. With a limit of 2, "あいう" stops at byte 6 and gives
        // "あい…"; a text of exactly the limit ends the loop uncut.
        if (characters == maxCharacters) {
            cut = true;
            break;
        }
        ++characters;
    }
    return std::string(text.substr(0, end)) + (cut ? "…" : "");
}

std::string SystemErrorText(int errnoValue)
{
    // The texts carry no closing full stop, because callers place them last in a message of their
    // own. Codes that share a text share a return; on Linux EWOULDBLOCK equals EAGAIN, so a case
    // for it would not compile.
    switch (errnoValue) {
    case ENOENT: return "ファイルまたはフォルダが存在しません";
    case EACCES:
    case EPERM: return "アクセスが拒否されました";
    case ENOSPC: return "ディスクの空き容量が不足しています";
    case EISDIR: return "フォルダです";
    case ENOTDIR: return "パスの途中がフォルダではありません";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EEXIST: return "既に存在します";
    case EIO: return "入出力エラーが発生しました (ディスクや媒体を確認してください)";
    case EDQUOT: return "ディスクの使用量の上限を超えました";
    case EFBIG: return "ファイルが大きすぎます";
    case ENAMETOOLONG: return "ファイル名が長すぎます";
    case ELOOP: return "シンボリックリンクが循環しています";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENOMEM: return "メモリが不足しています";
    case EBUSY:
    case ETXTBSY: return "ファイルが使用中です";
    case EXDEV: return "別のファイルシステムへは移動できません";
    case ENXIO:
    case ENODEV: return "装置がありません";
    case EAGAIN: return "一時的に利用できません";
    case EINVAL: return "引数が正しくありません";
    case ENOTEMPTY: return "フォルダが空ではありません";
    // Zero means that no error number was recorded, so the default's "errno 0" would mislead.
    case 0: return "原因不明のエラー";
    // The system's own text is English; the number still lets a technician look it up.
    default: return "システムエラー (errno " + std::to_string(errnoValue) + ")";
    }
}

Exception::Exception(std::string message, std::string className)
    : FMessage(std::move(message)), FClassName(std::move(className))
{
}

// The pointer stays valid only as long as this exception object. A zero byte inside the message
// ends the text here, while Message() still returns all of it.
const char *Exception::what() const noexcept { return FMessage.c_str(); }

EConvertError::EConvertError(std::string message) : Exception(std::move(message), "EConvertError") {}

EConvertError EConvertError::NotInteger(const std::string &text)
{
    // Appended in steps: GCC 12 warns falsely about the one-expression form.
    std::string message = "'";
    // Uses the default limit of 40 characters, so a huge cell cannot swell the message.
    message += QuotedExcerpt(text);
    message += "' は整数値ではありません。";
    return EConvertError(message);
}

EConvertError EConvertError::NotFloat(const std::string &text)
{
    std::string message = "'";
    message += QuotedExcerpt(text);
    message += "' は浮動小数点数値ではありません。";
    return EConvertError(message);
}

EConvertError EConvertError::InvalidDate()
{
    return EConvertError("日付の指定が正しくありません。");
}

EListError::EListError(std::string message) : Exception(std::move(message), "EListError") {}

EListError EListError::IndexOutOfBounds(std::int64_t index)
{
    // The index is signed, so a position such as -1 appears as the caller gave it.
    return EListError("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")");
}

ERangeError::ERangeError(std::string message) : Exception(std::move(message), "ERangeError") {}

EIdSetListError::EIdSetListError(std::string message) : Exception(std::move(message), "EIdSetListError") {}

EMatrixError::EMatrixError(std::string message) : Exception(std::move(message), "EMatrixError") {}

EInOutError::EInOutError(std::string message, std::string path, std::string className)
    : Exception(std::move(message), std::move(className)), FPath(std::move(path))
{
}

EInOutError EInOutError::CannotOpen(const std::string &path, int errnoValue)
{
    // The path goes in twice: inside the sentence for the reader and separately for Path(), so no
    // handler has to parse the message. The error number arrives as an argument, so string
    // building that changes errno cannot alter the reason.
    return EInOutError("ファイル " + path + " を開けません。" + SystemErrorText(errnoValue), path, "EFOpenError");
}

EInOutError EInOutError::CannotCreate(const std::string &path, int errnoValue)
{
    return EInOutError("ファイル " + path + " を作成できません。" + SystemErrorText(errnoValue), path, "EFCreateError");
}

EInOutError EInOutError::CannotWrite(const std::string &path, int errnoValue)
{
    return EInOutError("ファイル " + path + " に書き込めません。" + SystemErrorText(errnoValue), path, "EWriteError");
}

EInOutError EInOutError::CannotRead(const std::string &path, int errnoValue)
{
    return EInOutError("ファイル " + path + " を読み込めません。" + SystemErrorText(errnoValue), path, "EReadError");
}

EMathError::EMathError(std::string message, std::string className)
    : Exception(std::move(message), std::move(className))
{
}

// EZeroDivide, EOverflow and EInvalidOp exist only as names; handlers catch EMathError.
EMathError EMathError::ZeroDivide() { return EMathError("0 で除算しました。", "EZeroDivide"); }
EMathError EMathError::Overflow() { return EMathError("浮動小数点演算でオーバーフローが発生しました。", "EOverflow"); }
EMathError EMathError::InvalidOp() { return EMathError("無効な浮動小数点演算です。", "EInvalidOp"); }

EEncodingError::EEncodingError(std::string message) : Exception(std::move(message), "EEncodingError") {}

EClassNotFound::EClassNotFound(const std::string &className)
    : Exception("クラス " + className + " が見つかりません。", "EClassNotFound")
{
}

ESerializerException::ESerializerException(std::string message, std::string className)
    : Exception(std::move(message), std::move(className))
{
}

// The offset is not added to the message; a handler that wants to show it must read offset().
EDeserializeException::EDeserializeException(const std::string &message, std::uint64_t offset)
    : ESerializerException(message, "EDeserializeException"), FOffset(offset)
{
}

} // namespace mirume
