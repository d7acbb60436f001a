// own
#include "model/masterbackup.h"
#include "model/commentmaster.h"
#include "model/masterfiles.h"

// lower layers
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "core/stream.h"

// std
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace mirume {

namespace {
constexpr std::int32_t BackupVersion = 1;
// Versions from 2 up to this value get the message asking for a system update; larger ones are
// reported as not being a backup at all.
constexpr std::int32_t MaxPlausibleBackupVersion = 1000;
// Version (4 bytes), count (4) and length (8), as BackupMasters writes them ahead of the zlib
// stream. DecodeBackup cuts the archive at this position, so a new header field changes both
// methods and this number.
constexpr std::size_t HeaderBytes = 16;
constexpr std::size_t ChunkBytes = 64 * 1024;

std::string ZlibReason(const z_stream &z, int status)
{
    // zlib leaves msg null for some errors, and a std::string must not be built from null, so the
    // status number stands in.
    return z.msg ? z.msg : ("zlib " + std::to_string(status));
}

// One zlib stream at level 9 over pieces fed one at a time.
class TCompressor
{
public:
    TCompressor()
    {
        if (deflateInit(&FZ, 9) != Z_OK)
            throw Exception("バックアップの圧縮を開始できません。");
    }
    ~TCompressor() { deflateEnd(&FZ); }
    // The zlib state behind FZ is freed by the destructor; a copy would free it a second time.
    TCompressor(const TCompressor &) = delete;
    TCompressor &operator=(const TCompressor &) = delete;

    // Output may lag behind: zlib can hold fed bytes back until Finish flushes them.
    void Feed(std::string_view bytes) { Run(bytes, Z_NO_FLUSH); }
    std::string Finish()
    {
        // Ends the stream and moves the result out, so the object takes no more pieces after this.
        Run({}, Z_FINISH);
        return std::move(FOut);
    }

private:
    void Run(std::string_view bytes, int flush)
    {
        FZ.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        // The size fits into uInt because BackupMasters refuses a total above 256 MiB before it
        // feeds the entry.
        FZ.avail_in = static_cast<uInt>(bytes.size());
        std::array<unsigned char, ChunkBytes> chunk;
        int status = Z_OK;
        do {
            FZ.next_out = chunk.data();
            FZ.avail_out = chunk.size();
            status = deflate(&FZ, flush);
            // Z_BUF_ERROR is let through on purpose: when the last output filled the chunk
            // exactly, the next round has nothing to do and reports it, which is no failure.
            if (status == Z_STREAM_ERROR)
                throw Exception("バックアップの圧縮に失敗しました。(" + ZlibReason(FZ, status) + ")");
            FOut.append(reinterpret_cast<const char *>(chunk.data()), chunk.size() - FZ.avail_out);
        } while (FZ.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    // The braces zero the allocator pointers, which deflateInit reads; null selects zlib's own
    // allocator.
    z_stream FZ{};
    std::string FOut;
};

// Inflates at most `limit` bytes in bounded chunks: the output only grows as real data comes
// out of the stream, never to a size the header merely claims.
std::string Inflate(std::string_view compressed, std::size_t limit)
{
    // avail_in is only as wide as unsigned int, so a larger size would be cut by the cast below.
    if (compressed.size() > UINT_MAX)
        throw EDeserializeException("バックアップファイルが大きすぎます。", HeaderBytes);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw Exception("バックアップの展開を開始できません。");
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    std::array<unsigned char, ChunkBytes> chunk;
    int status = Z_OK;
    while (out.size() < limit && status != Z_STREAM_END) {
        z.next_out = chunk.data();
        // The last round offers only what the limit leaves: with a limit of 100000, a full first
        // chunk of 65536 is followed by one of at most 34464.
        z.avail_out = static_cast<uInt>(std::min(chunk.size(), limit - out.size()));
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            // Output space is never zero here, so Z_BUF_ERROR can only mean that the input ran
            // out.
            const std::string reason = status == Z_BUF_ERROR ? "データが途中で切れています" : ZlibReason(z, status);
            // The throw skips the inflateEnd after the loop, so the state is freed here.
            inflateEnd(&z);
            // The offset counts from the start of the archive: an error after 100 compressed bytes
            // is reported at 116.
            throw EDeserializeException("バックアップの圧縮データが壊れています。(" + reason + ")",
                                        HeaderBytes + z.total_in);
        }
        out.append(reinterpret_cast<const char *>(chunk.data()), z.next_out - chunk.data());
    }
    inflateEnd(&z);
    return out;
}

// Control characters are shown as \xNN so a message box never receives them raw.
std::string Printable(std::string_view name)
{
    std::string text;
    // Unsigned, because the bytes of a UTF-8 character could be negative as plain char and would
    // then pass for control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

} // namespace

const std::vector<std::string> &BackupFileNames()
{
    static const std::vector<std::string> names = {
        "ClassMaster.txt", CommentMasterFileName, "CommentClass.txt", "CookMaster.txt",
        "DivisionMaster.txt", "METsMaster.txt", "YearsOldServ.txt",
        // Added with recipes; a program that knows only the seven restores it as any other file.
        RecipeMasterFileName,
    };
    return names;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Both slashes and the colon are refused on every platform. Bytes from 0x80 up pass, so
    // Japanese names are accepted.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

void BackupMasters(const std::string &dataFolder, const std::string &archivePath)
{
    // One compressor serves all entries, which makes them a single zlib stream.
    TCompressor compressor;
    std::int32_t count = 0;
    std::int64_t total = 0;
    for (const std::string &name : BackupFileNames()) {
        // A data folder from before recipes has none to keep; every other master must be there.
        if (name == RecipeMasterFileName && !FileExists(JoinPath(dataFolder, name)))
            continue;
        TStreamWriter entry;
        entry.WriteString(name);
        const std::string content = ReadFileBytes(JoinPath(dataFolder, name));
        entry.WriteInt64(static_cast<std::int64_t>(content.size()));
        entry.WriteBytes(content);
        // Counts the name and size fields as well as the content, because DecodeBackup takes the
        // total as the length of the whole inflated stream.
        total += static_cast<std::int64_t>(entry.Size());
        // The same limit as in DecodeBackup, so no archive is written that the restore would
        // refuse for its length.
        if (total > MaxBackupContentBytes)
            throw Exception("マスタの合計サイズが大きすぎるため、バックアップできません。");
        compressor.Feed(entry.Bytes());
        // Counts the entries really written, which is one less than the list when the recipe
        // master is absent.
        ++count;
    }
    // The header comes first in the file but is built last, as count and total are known only
    // after the loop.
    TStreamWriter archive;
    archive.WriteInt32(BackupVersion);
    archive.WriteInt32(count);
    archive.WriteInt64(total);
    archive.WriteBytes(compressor.Finish());
    WriteFileAtomic(archivePath, archive.Bytes());
}

std::vector<TBackupEntry> DecodeBackup(std::string_view archive)
{
    TStreamReader header(archive);
    std::int32_t version = 0;
    std::int32_t count = 0;
    std::int64_t length = 0;
    try {
        version = header.ReadInt32();
        // The rest of the header is read only for a known version. A short file of another kind or
        // a newer layout thus gets its own message below instead of the one about a truncated
        // header.
        if (version >= 0 && version <= BackupVersion) {
            count = header.ReadInt32();
            length = header.ReadInt64();
        }
    } catch (const EDeserializeException &e) {
        throw EDeserializeException("バックアップファイルのヘッダが途中で切れています。", e.offset());
    }
    // Versions count up from 1 one release at a time; a number beyond any release, or below
    // 0, is the first bytes of some other file (a save file reads as 1953384795).
    if (version < 0 || version > MaxPlausibleBackupVersion)
        throw Exception("マスタバックアップのファイルではありません。");
    if (version > BackupVersion)
        throw Exception("対応していないバックアップバージョンです。\r\nリストアしたい場合は先にシステムをアップデートする必要があります。 (" +
                        std::to_string(version) + ")");
    if (count < 0)
        throw EDeserializeException("バックアップのファイル数 (" + std::to_string(count) + ") が不正です。", 4);
    // Has to precede the cast to size_t below, where a negative length would become an enormous
    // limit.
    if (length < 0 || length > MaxBackupContentBytes)
        throw EDeserializeException("バックアップの展開後のサイズ (" + std::to_string(length) +
                                        " バイト) が不正です。扱えるのは " + std::to_string(MaxBackupContentBytes) +
                                        " バイトまでです。",
                                    8);

    // substr throws when the position lies past the end, but a version that gets this far has had
    // all 16 header bytes read.
    const std::string content = Inflate(archive.substr(HeaderBytes), static_cast<std::size_t>(length));
    // Inflate stops at the limit, so the content can be too short but never too long.
    if (content.size() < static_cast<std::size_t>(length))
        throw EDeserializeException("バックアップの圧縮データが途中で切れています。(" + std::to_string(content.size()) +
                                        " / " + std::to_string(length) + " バイト)",
                                    archive.size());

    std::vector<TBackupEntry> entries;
    TStreamReader in(content);
    // No space is reserved for count entries, since the number is only what the header claims.
    for (std::int32_t i = 0; i < count; ++i) {
        TBackupEntry entry;
        try {
            entry.FName = in.ReadString();
        } catch (const EDeserializeException &e) {
            throw EDeserializeException("バックアップの " + std::to_string(i + 1) + " 番めのファイル名を読み取れません。\r\n" +
                                            e.Message(),
                                        e.offset());
        }
        // Checked before anything else is read, because the messages below quote the name without
        // Printable.
        if (!IsPlainFileName(entry.FName))
            throw Exception("バックアップ内のファイル名「" + Printable(entry.FName) + "」は使用できません。");
        std::int64_t size = 0;
        try {
            size = in.ReadInt64();
        } catch (const EDeserializeException &e) {
            throw EDeserializeException("バックアップ内のファイル「" + entry.FName + "」のサイズが途中で切れています。",
                                        e.offset());
        }
        // The sign is tested first: as an unsigned number, -1 would be a huge size, and the
        // message should show the value as stored.
        if (size < 0 || static_cast<std::uint64_t>(size) > in.Remaining())
            throw EDeserializeException("バックアップ内のファイル「" + entry.FName + "」のサイズ (" + std::to_string(size) +
                                            " バイト) が残りのデータ (" + std::to_string(in.Remaining()) +
                                            " バイト) を超えています。",
                                        in.Offset());
        entry.FContent = std::string(in.ReadBytes(static_cast<std::size_t>(size)));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> RestoreMasters(const std::string &archivePath, const std::string &dataFolder)
{
    if (!DirectoryExists(dataFolder))
        throw EInOutError::CannotOpen(dataFolder, ENOENT);
    // The decoded entries own their strings, so the archive bytes may go at the end of this
    // statement.
    const std::vector<TBackupEntry> entries = DecodeBackup(ReadFileBytes(archivePath));

    // The files go in as one group: a bad archive, a full disk or a kill at any moment leaves
    // the masters all as they were or all restored. Of two entries of one name the later counts.
    std::vector<TGroupFile> files;
    // Runs parallel to files, with the same position for the same name. Entries A, B, A end as B,
    // A, with the content of the second A.
    std::vector<std::string> restored;
    for (const TBackupEntry &entry : entries) {
        const auto same = std::find(restored.begin(), restored.end(), entry.FName);
        if (same != restored.end()) {
            // Comes before the erase in restored, which invalidates the iterator this position is
            // computed from.
            files.erase(files.begin() + (same - restored.begin()));
            restored.erase(same);
        }
        files.emplace_back(entry.FName, entry.FContent);
        restored.push_back(entry.FName);
    }
    // The first step that writes to the data folder; everything that can be wrong with the archive
    // has thrown by now.
    WriteFileGroup(dataFolder, files);
    return restored;
}

} // namespace mirume
