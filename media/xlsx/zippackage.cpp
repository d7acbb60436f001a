// own
#include "media/xlsx/zippackage.h"
#include "media/xlsx/xlsxerror.h"

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace mirume {

namespace {

// Keeps a zip package in memory, reads its entries under size limits and collects changes until
// they are saved. Pending writes and removals are keyed by the name with ASCII letters lowered, so
// spellings differing only in case mean the same part. Lookups consult pending writes first, then
// removals, then the archive, which is opened read-only and is not altered. Save replays the
// removals and writes on a copy of the original bytes and returns the new package, leaving the
// pending changes in place.
std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whole mebibytes, rounded down: 1572864 bytes (1.5 MiB) shows as 1MB.
std::string Mib(std::size_t bytes) { return std::to_string(bytes >> 20) + "MB"; }

// Owns a libzip source until an archive takes it over.
struct TSourceGuard
{
    zip_source_t *Source;
    // A null Source means ownership has passed on, so nothing is freed.
    ~TSourceGuard()
    {
        if (Source) zip_source_free(Source);
    }
};

} // namespace

TZipPackage::TZipPackage(std::string bytes, std::string displayName)
    : FBytes(std::move(bytes)), FDisplayName(std::move(displayName))
{
    if (FBytes.size() > MaxPackageBytes)
        throw EXlsxError("「" + FDisplayName + "」は大きすぎます (上限 " + Mib(MaxPackageBytes) + ")。");
    if (FBytes.empty()) throw EXlsxError("「" + FDisplayName + "」は空のファイルです。");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer here: the source reads straight from FBytes, which must
    // stay unchanged while FArchive is open.
    TSourceGuard source{zip_source_buffer_create(FBytes.data(), FBytes.size(), 0, &error)};
    if (source.Source) FArchive = zip_open_from_source(source.Source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!FArchive)
        throw EXlsxError("「" + FDisplayName + "」はExcelブック (.xlsx) として読めません: zip形式ではないか、壊れています。");
    source.Source = nullptr;   // the archive owns it now
    // The destructor does not run when a constructor throws, so the archive is discarded here by
    // hand.
    if (zip_get_num_entries(FArchive, 0) > MaxEntries) {
        zip_discard(FArchive);
        FArchive = nullptr;
        throw EXlsxError("「" + FDisplayName + "」のzip項目が多すぎます (上限 " + std::to_string(MaxEntries) + ")。");
    }
}

TZipPackage::~TZipPackage()
{
    if (FArchive) zip_discard(FArchive);
}

// Looks only in the original archive; callers check pending writes and removals first.
std::optional<long> TZipPackage::Locate(const std::string &name) const
{
    const zip_int64_t index = zip_name_locate(FArchive, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) return std::nullopt;
    return static_cast<long>(index);
}

bool TZipPackage::Contains(const std::string &name) const
{
    const std::string key = Lower(name);
    if (FWrites.count(key)) return true;
    if (std::find(FRemoved.begin(), FRemoved.end(), key) != FRemoved.end()) return false;
    return Locate(name).has_value();
}

std::string TZipPackage::ReadEntry(long index, const std::string &name) const
{
    const std::string where = "「" + FDisplayName + "」の " + name;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FArchive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw EXlsxError(where + " を読めません。");
    // The stored size is only a claim; the read below never goes past the limit either way.
    if (st.size > MaxPartBytes)
        throw EXlsxError(where + " は展開すると大きすぎます (上限 " + Mib(MaxPartBytes) + ")。");
    // The budget is shared by all entries read from this package, and reading the same entry twice
    // counts twice. Pending writes are not counted.
    if (FReadTotal + st.size > MaxReadBytes)
        throw EXlsxError("「" + FDisplayName + "」は展開すると大きすぎます (上限 " + Mib(MaxReadBytes) + ")。");
    zip_file_t *file = zip_fopen_index(FArchive, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw EXlsxError(where + " を開けません (暗号化されているか、未対応の圧縮形式です)。");
    std::string data(static_cast<std::size_t>(st.size), '\0');
    std::size_t got = 0;
    bool failed = false;
    // zip_fread may deliver less than asked, so reading goes on until the claimed size is reached,
    // the data ends or an error comes.
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, data.size() - got);
        if (n < 0) { failed = true; break; }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    char extra;
    // One byte more is requested: 0 means the entry ends exactly where it claimed, a positive
    // result means it is longer, a negative one an error.
    if (!failed && zip_fread(file, &extra, 1) != 0) failed = true;   // longer than it claims, or damaged
    zip_fclose(file);
    if (failed || got != data.size()) throw EXlsxError(where + " が壊れています。");
    FReadTotal += got;
    return data;
}

// No value means the part is absent or removed; a part that exists but can't be read still throws
// from ReadEntry.
std::optional<std::string> TZipPackage::TryRead(const std::string &name) const
{
    const std::string key = Lower(name);
    if (const auto it = FWrites.find(key); it != FWrites.end()) return it->second;
    if (std::find(FRemoved.begin(), FRemoved.end(), key) != FRemoved.end()) return std::nullopt;
    const std::optional<long> index = Locate(name);
    if (!index) return std::nullopt;
    return ReadEntry(*index, name);
}

std::string TZipPackage::Read(const std::string &name) const
{
    std::optional<std::string> data = TryRead(name);
    if (!data) throw EXlsxError("「" + FDisplayName + "」に " + name + " がありません。");
    return std::move(*data);
}

std::vector<std::string> TZipPackage::Names() const
{
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(FArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(FArchive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        const std::string key = Lower(name);
        // A replaced part is skipped here because the loop over FWriteNames below lists it;
        // otherwise it would appear twice.
        if (std::find(FRemoved.begin(), FRemoved.end(), key) != FRemoved.end() || FWrites.count(key)) continue;
        names.push_back(name);
    }
    for (const auto &[key, name] : FWriteNames) names.push_back(name);
    return names;
}

void TZipPackage::Write(const std::string &name, std::string bytes, bool compress)
{
    const std::string key = Lower(name);
    FCompress[key] = compress;
    // Writing a part cancels its earlier removal, so a key is never in both FRemoved and FWrites.
    FRemoved.erase(std::remove(FRemoved.begin(), FRemoved.end(), key), FRemoved.end());
    FWrites[key] = std::move(bytes);
    // The first spelling stays: after writing "A.xml" and then "a.xml", the part is listed as
    // "A.xml" with the second content.
    if (!FWriteNames.count(key)) FWriteNames[key] = name;
}

// The name is recorded even if the archive has no such entry; Save passes over it then.
void TZipPackage::Remove(const std::string &name)
{
    const std::string key = Lower(name);
    FWrites.erase(key);
    FWriteNames.erase(key);
    if (std::find(FRemoved.begin(), FRemoved.end(), key) == FRemoved.end()) FRemoved.push_back(key);
}

std::string TZipPackage::Save() const
{
    const std::string failure = "「" + FDisplayName + "」の書き出しに失敗しました。";
    zip_error_t error;
    zip_error_init(&error);
    // A second archive over a copy of the original bytes: libzip writes the new package into
    // the buffer source and copies every entry we leave alone without inflating it. The copy is
    // malloc'ed and handed over, as the buffer source frees its old data once it is rewritten.
    void *copy = std::malloc(FBytes.size());
    if (!copy) throw EXlsxError(failure);
    std::memcpy(copy, FBytes.data(), FBytes.size());
    TSourceGuard source{zip_source_buffer_create(copy, FBytes.size(), 1, &error)};
    zip_error_fini(&error);
    // Ownership of the copy moves only when the source is created, so on failure it must be freed
    // here.
    if (!source.Source) {
        std::free(copy);
        throw EXlsxError(failure);
    }
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source.Source, 0, &error);
    zip_error_fini(&error);
    if (!archive) throw EXlsxError(failure);
    // This second reference belongs to the guard, which releases it on every way out; the archive
    // gives up its own on close or discard.
    zip_source_keep(source.Source);   // stays alive after zip_close for the result to be read

    // Always throws, so the code after a call to it does not run. Discarding drops the archive
    // without writing it.
    const auto fail = [&](const std::string &what) {
        zip_discard(archive);
        throw EXlsxError(failure + what);
    };
    for (const std::string &key : FRemoved) {
        const zip_int64_t index = zip_name_locate(archive, key.c_str(), ZIP_FL_NOCASE);
        if (index >= 0 && zip_delete(archive, static_cast<zip_uint64_t>(index)) != 0) fail(" (" + key + ")");
    }
    for (const auto &[key, data] : FWrites) {
        // libzip borrows these bytes until zip_close, so data must refer to the element in FWrites
        // and not to a temporary copy.
        zip_source_t *part = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!part) fail(" (" + key + ")");
        const zip_int64_t existing = zip_name_locate(archive, key.c_str(), ZIP_FL_NOCASE);
        zip_int64_t index = existing;
        if (existing >= 0) {
            // Replacing keeps the entry's index and stored name. The archive takes over part only
            // on success, hence the free on failure.
            if (zip_file_replace(archive, static_cast<zip_uint64_t>(existing), part, 0) != 0) {
                zip_source_free(part);
                fail(" (" + key + ")");
            }
        } else {
            index = zip_file_add(archive, FWriteNames.at(key).c_str(), part, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(part);
                fail(" (" + key + ")");
            }
        }
        // Set after the replace or add, since it needs the entry's index. A part without a
        // recorded choice is deflated.
        const auto compress = FCompress.find(key);
        const bool deflate = compress == FCompress.end() || compress->second;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? 6 : 0);
    }
    // The package is actually written here. A failed zip_close leaves the archive open, so fail
    // must still discard it.
    if (zip_close(archive) != 0) fail("");

    std::string out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(source.Source, &st) != 0 || zip_source_open(source.Source) != 0) throw EXlsxError(failure);
    out.resize(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    while (got < out.size()) {
        const zip_int64_t n = zip_source_read(source.Source, out.data() + got, out.size() - got);
        // An early end and a read error both stop the loop; the size comparison below turns either
        // into an exception.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    zip_source_close(source.Source);
    if (got != out.size()) throw EXlsxError(failure);
    return out;
}

} // namespace mirume
