/*
 * Converts between a zip container in memory and a list of named byte strings, using libzip.
 * ReadPackage checks the limits against the sizes the container declares and then requires the
 * data to match them. WritePackage packs into a libzip buffer source, closes the archive and reads
 * the finished container back out of that buffer. Both clear their result on failure, so a caller
 * never sees half a package.
 */
#include "application/report/excel/Package.h"

#include <algorithm>

#include <zip.h>

namespace zel::application::report::excel {

bool ReadPackage(const std::string& bytes, const PackageLimits& limits, PackageEntries& entries,
                 std::string& error)
{
    entries.clear();
    error.clear();
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The zero tells libzip not to take over the bytes. It reads them in place, so they must stay
    // unchanged until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
    // A successful open gives the source to the archive; after a failed one it still belongs to
    // this function and has to be freed here.
    if (!archive) {
        if (source)
            zip_source_free(source);
        zip_error_fini(&zipError);
        error = "not a zip container";
        return false;
    }
    zip_error_fini(&zipError);
    zip_int64_t count = zip_get_num_entries(archive, 0);
    size_t total = 0;
    if (count < 0 || static_cast<size_t>(count) > limits.entries)
        error = "too many entries";
    for (zip_int64_t i = 0; error.empty() && i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            error = "unreadable entry";
            break;
        }
        std::string name = stat.name;
        if (!name.empty() && name.back() == '/')
            continue;  // a folder entry
        // Tested before the string is allocated, so a small container that declares a huge entry
        // costs no memory.
        if (stat.size > limits.entrySize || total + stat.size > limits.totalSize) {
            error = "entry too large";
            break;
        }
        std::string data(static_cast<size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_int64_t read = file ? zip_fread(file, data.data(), data.size()) : -1;
        char extra;
        // One byte beyond the declared size is asked for: if it arrives, the entry holds more than
        // it declared and is refused as damaged.
        bool more = file && zip_fread(file, &extra, 1) > 0;
        if (file)
            zip_fclose(file);
        if (read != static_cast<zip_int64_t>(data.size()) || more) {
            error = "damaged entry " + name;
            break;
        }
        total += data.size();
        entries.emplace_back(std::move(name), std::move(data));
    }
    // The archive was only read, so it is dropped without writing anything.
    zip_discard(archive);
    if (!error.empty()) {
        entries.clear();
        return false;
    }
    return true;
}

bool WritePackage(PackageEntries& entries, std::string& bytes, std::string& error)
{
    error.clear();
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!buffer) {
        zip_error_fini(&zipError);
        bytes.clear();
        error = "no memory for the package";
        return false;
    }
    // Closing the archive releases its reference to the buffer. This extra one keeps the buffer
    // alive so the result can be read afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError);
    zip_error_fini(&zipError);
    bool good = archive != nullptr;
    // The content types first, as packages are usually laid out.
    std::stable_sort(entries.begin(), entries.end(),
                     [](auto& a, auto& b) { return a.first == "[Content_Types].xml" && b.first != a.first; });
    for (size_t i = 0; good && i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // The data is not copied, and libzip reads it when the archive is closed, so the entries
        // must not change before then.
        zip_source_t* data = zip_source_buffer(archive, entry.second.data(), entry.second.size(), 0);
        zip_int64_t index = data ? zip_file_add(archive, entry.first.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A successful add takes over the data source; a failed one leaves it to be freed
            // here.
            if (data)
                zip_source_free(data);
            good = false;
            break;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    if (archive) {
        if (!good)
            zip_discard(archive);
        else if (zip_close(archive) != 0) {
            // A failed close leaves the archive open, so it still has to be discarded.
            zip_discard(archive);
            good = false;
        }
    }
    if (good) {
        zip_stat_t stat;
        good = zip_source_open(buffer) == 0;
        if (good) {
            good = zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
            if (good) {
                bytes.assign(static_cast<size_t>(stat.size), '\0');
                // A read shorter than the size just reported counts as a failure.
                good = zip_source_read(buffer, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size());
            }
            zip_source_close(buffer);
        }
    }
    zip_source_free(buffer);
    if (!good) {
        bytes.clear();
        error = "the package could not be packed";
    }
    return good;
}

}  // namespace zel::application::report::excel
