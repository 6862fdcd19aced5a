#pragma once

#include <QString>
#include <QStringList>

// What of a photo's metadata a task needs: everything (the full read), or only some tags. A narrow
// read gives the entries of the full read that it asks for, with the same keys and values, though
// not always in the same order.
struct MetadataRequest {
    bool everything = true;
    // Tags by name, with or without a group ("EXIF:DateTimeOriginal").
    QStringList tags;
    // Texts looked up in the keys: every entry whose lower-cased "<group>:<tag>" contains one.
    QStringList lookups;
    // Only what lies ahead of the image data (no maker notes, trailers or embedded documents):
    // for tags that are always there. Not with lookups.
    bool fast = false;
    // Also in embedded documents (images in a JPEG's trailer); a file that has none reads alike without.
    bool embedded = true;

    static MetadataRequest only(QStringList tags, QStringList lookups, bool fast) {
        const bool ahead = fast && lookups.isEmpty();
        return {false, std::move(tags), std::move(lookups), ahead, true};
    }
};
