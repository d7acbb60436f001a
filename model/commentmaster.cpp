// own
#include "model/commentmaster.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/stream.h"

namespace mirume {

namespace {
// LoadComments accepts this version alone and EncodeComments writes it, so raising it makes
// existing files fail to load unless the reader also handles the old number.
constexpr std::int32_t CommentMasterVersion = 1;
}

void LoadComments(const std::string &path, TCommentList &comments)
{
    comments.clear();
    // A folder in the file's place is damage, not a master never made.
    if (DirectoryExists(path))
        throw EInOutError("コメントマスタ " + path + " がフォルダになっているため読み込めません。", path, "EFOpenError");
    if (!FileExists(path))
        return;
    const std::string bytes = ReadFileBytes(path);
    TStreamReader in(bytes);

    // Shared by both header reads: the new message names the file, while the offset of the failed
    // read is kept.
    const auto truncatedHeader = [&](const EDeserializeException &e) {
        return EDeserializeException("コメントマスタ " + path + " のヘッダが途中で切れています。", e.offset());
    };
    std::int32_t version = 0;
    try {
        version = in.ReadInt32();
    } catch (const EDeserializeException &e) {
        throw truncatedHeader(e);
    }
    // Checked before anything else is read, so the fields of another layout are never taken for a
    // count or records.
    if (version != CommentMasterVersion)
        throw EDeserializeException("対応していないコメントマスタです。:" + std::to_string(version), 0);
    std::int32_t count = 0;
    try {
        // The reserved word is read only to step over it; its value is ignored.
        in.ReadInt32();
        count = in.ReadInt32();
    } catch (const EDeserializeException &e) {
        throw truncatedHeader(e);
    }
    // 8 is the byte offset of the count, after two 4-byte integers.
    if (count < 0)
        throw EDeserializeException("コメントマスタ " + path + " の件数 (" + std::to_string(count) + ") が不正です。", 8);

    // The count is never used to reserve memory: each record is read against the bytes
    // actually left, so a huge count from a damaged file ends at the first missing byte.
    for (std::int32_t i = 0; i < count; ++i) {
        // Taken before the first field, because the message gives where the record begins and
        // e.offset() where reading failed. The first record starts at byte 12.
        const std::uint64_t start = in.Offset();
        auto comment = std::make_unique<TCommentBean>();
        try {
            comment->FMessageCd = in.ReadInt32();
            comment->FClassCd = in.ReadInt32();
            comment->FReading = in.ReadString();
            comment->FMessage = in.ReadString();
        } catch (const EDeserializeException &e) {
            throw EDeserializeException("コメントマスタの " + std::to_string(i + 1) + " 件め（" +
                                            std::to_string(start) + " バイトめから）を正常に読み取れません。\r\n" +
                                            e.Message(),
                                        e.offset());
        }
        // Reached only once all four fields are read, so a half-read comment never enters the
        // list.
        comments.push_back(std::move(comment));
    }
}

// Order and widths must mirror LoadComments. An empty list gives 12 bytes: 1, 0, 0.
std::string EncodeComments(const TCommentList &comments)
{
    TStreamWriter out;
    out.WriteInt32(CommentMasterVersion);
    out.WriteInt32(0);
    out.WriteInt32(static_cast<std::int32_t>(comments.size()));
    for (const auto &comment : comments) {
        out.WriteInt32(comment->FMessageCd);
        out.WriteInt32(comment->FClassCd);
        out.WriteString(comment->FReading);
        out.WriteString(comment->FMessage);
    }
    return out.Take();
}

void SaveComments(const std::string &path, const TCommentList &comments)
{
    // The image is encoded in full before WriteFileAtomic is entered, so an encoding error leaves
    // the old file as it was.
    WriteFileAtomic(path, EncodeComments(comments));
}

} // namespace mirume
