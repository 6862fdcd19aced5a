<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ApplyActionBar</name>
    <message numerus="yes">
        <source>%n photo(s) ready</source>
        <translation>
            <numerusform>%n photo ready</numerusform>
            <numerusform>%n photos ready</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ApplyJournal</name>
    <message numerus="yes">
        <source>The journal %1 has %n damaged line(s): its record holds every line that could be read, and the journal is kept as %2</source>
        <translation>
            <numerusform>The journal %1 has %n damaged line: its record holds every line that could be read, and the journal is kept as %2</numerusform>
            <numerusform>The journal %1 has %n damaged lines: its record holds every line that could be read, and the journal is kept as %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ApplySummary</name>
    <message numerus="yes">
        <source>Geotagged %n photo(s).</source>
        <translation>
            <numerusform>Geotagged %n photo.</numerusform>
            <numerusform>Geotagged %n photos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n kept their own GPS.</source>
        <translation>
            <numerusform>%n kept its own GPS.</numerusform>
            <numerusform>%n kept their own GPS.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left without GPS (see the warnings).</source>
        <translation>
            <numerusform>%n left without GPS (see the warnings).</numerusform>
            <numerusform>%n left without GPS (see the warnings).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata write(s)</source>
        <translation>
            <numerusform>%n metadata write</numerusform>
            <numerusform>%n metadata writes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Processed %n photo(s): %1, %2.</source>
        <extracomment>%1 is &quot;3 metadata write(s)&quot;, %2 is &quot;3 rename(s)&quot;</extracomment>
        <translation>
            <numerusform>Processed %n photo: %1, %2.</numerusform>
            <numerusform>Processed %n photos: %1, %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename(s)</source>
        <translation>
            <numerusform>%n rename</numerusform>
            <numerusform>%n renames</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n photo(s) into %1: %2.</source>
        <extracomment>%1 is a folder, %2 is &quot;2 metadata write(s)&quot;</extracomment>
        <translation>
            <numerusform>Copied %n photo into %1: %2.</numerusform>
            <numerusform>Copied %n photos into %1: %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) already imported.</source>
        <translation>
            <numerusform>%n photo already imported.</numerusform>
            <numerusform>%n photos already imported.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) skipped: the same as another photo on this card (see the warnings).</source>
        <translation>
            <numerusform>%n photo skipped: the same as another photo on this card (see the warnings).</numerusform>
            <numerusform>%n photos skipped: the same as another photo on this card (see the warnings).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) could not be copied.</source>
        <translation>
            <numerusform>%n photo could not be copied.</numerusform>
            <numerusform>%n photos could not be copied.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BatchApply</name>
    <message numerus="yes">
        <source>%n photo(s) have a sidecar under each name (such as %1 and %2): both were written with the template, as other programs read one or the other</source>
        <translation>
            <numerusform>%n photo has a sidecar under each name (such as %1 and %2): both were written with the template, as other programs read one or the other</numerusform>
            <numerusform>%n photos have a sidecar under each name (such as %1 and %2): both were written with the template, as other programs read one or the other</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message numerus="yes">
        <source>ExifTool could not read %n photo(s) (%1); their metadata comes from the built-in EXIF reader</source>
        <translation>
            <numerusform>ExifTool could not read %n photo (%1); their metadata comes from the built-in EXIF reader</numerusform>
            <numerusform>ExifTool could not read %n photos (%1); their metadata comes from the built-in EXIF reader</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>metadata template &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</source>
        <translation>
            <numerusform>metadata template &quot;%1&quot; names %n item (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</numerusform>
            <numerusform>metadata template &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>rename rule &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</source>
        <translation>
            <numerusform>rename rule &quot;%1&quot; names %n item (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</numerusform>
            <numerusform>rename rule &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files that are not photos or videos were left as they are</source>
        <translation>
            <numerusform>%n file that is not a photo or video was left as it is</numerusform>
            <numerusform>%n files that are not photos or videos were left as they are</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>stopped before the last photo: %1 of %n photo(s) processed</source>
        <translation>
            <numerusform>stopped before the last photo: %1 of %n photo processed</numerusform>
            <numerusform>stopped before the last photo: %1 of %n photos processed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConfirmApplyDialog</name>
    <message numerus="yes">
        <source>This will change %n photo(s) using &quot;%1&quot; and &quot;%2&quot;.</source>
        <translation>
            <numerusform>This will change %n photo using &quot;%1&quot; and &quot;%2&quot;.</numerusform>
            <numerusform>This will change %n photos using &quot;%1&quot; and &quot;%2&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This will copy %n photo(s) into %1 using &quot;%2&quot; and &quot;%3&quot;. The photos themselves are not changed.</source>
        <translation>
            <numerusform>This will copy %n photo into %1 using &quot;%2&quot; and &quot;%3&quot;. The photos themselves are not changed.</numerusform>
            <numerusform>This will copy %n photos into %1 using &quot;%2&quot; and &quot;%3&quot;. The photos themselves are not changed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>GPS from the track: %n photo(s) placed.</source>
        <translation>
            <numerusform>GPS from the track: %n photo placed.</numerusform>
            <numerusform>GPS from the track: %n photos placed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n keep their own GPS.</source>
        <translation>
            <numerusform> %n keeps its own GPS.</numerusform>
            <numerusform> %n keep their own GPS.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n stay without GPS.</source>
        <translation>
            <numerusform> %n stays without GPS.</numerusform>
            <numerusform> %n stay without GPS.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ExifToolWriter</name>
    <message numerus="yes">
        <source>Metadata clear verification failed for %1. Still present: %2 (%n tag(s) remain).</source>
        <translation>
            <numerusform>Metadata clear verification failed for %1. Still present: %2 (%n tag remain).</numerusform>
            <numerusform>Metadata clear verification failed for %1. Still present: %2 (%n tags remain).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>GeotagDialog</name>
    <message numerus="yes">
        <source>%1 of %n selected photo(s) are on the track.</source>
        <translation>
            <numerusform>%1 of %n selected photo are on the track.</numerusform>
            <numerusform>%1 of %n selected photos are on the track.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n keep their own GPS.</source>
        <translation>
            <numerusform> %n keeps its own GPS.</numerusform>
            <numerusform> %n keep their own GPS.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportIndex</name>
    <message numerus="yes">
        <source>Skipped %n line(s) of %1 that cannot be read (line %2)</source>
        <translation>
            <numerusform>Skipped %n line of %1 that cannot be read (line %2)</numerusform>
            <numerusform>Skipped %n lines of %1 that cannot be read (line %2)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LibraryCards</name>
    <message numerus="yes">
        <source>%n metadata field(s)</source>
        <translation>
            <numerusform>%n metadata field</numerusform>
            <numerusform>%n metadata fields</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message numerus="yes">
        <source>Completed with %n warning(s).</source>
        <translation>
            <numerusform>Completed with %n warning.</numerusform>
            <numerusform>Completed with %n warnings.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message numerus="yes">
        <source>Shows a GPS track of %n points.</source>
        <translation>
            <numerusform>Shows a GPS track of %n point.</numerusform>
            <numerusform>Shows a GPS track of %n points.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) placed.</source>
        <translation>
            <numerusform>%n photo placed.</numerusform>
            <numerusform>%n photos placed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) not on the track.</source>
        <translation>
            <numerusform>%n photo not on the track.</numerusform>
            <numerusform>%n photos not on the track.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MetadataTemplateEditorDialog</name>
    <message numerus="yes">
        <source>%n field(s) will be written.</source>
        <translation>
            <numerusform>%n field will be written.</numerusform>
            <numerusform>%n fields will be written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n selected</source>
        <translation>
            <numerusform>%n selected</numerusform>
            <numerusform>%n selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenamePreviewPanel</name>
    <message numerus="yes">
        <source>+ %n more file(s)</source>
        <translation>
            <numerusform>+ %n more file</numerusform>
            <numerusform>+ %n more files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message numerus="yes">
        <source>Last %n error(s)</source>
        <translation>
            <numerusform>Last %n error</numerusform>
            <numerusform>Last %n errors</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UndoFlow</name>
    <message numerus="yes">
        <source>The apply of %1 changed %n photo(s), of which %2 were renamed.</source>
        <translation>
            <numerusform>The apply of %1 changed %n photo, of which %2 were renamed.</numerusform>
            <numerusform>The apply of %1 changed %n photos, of which %2 were renamed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> Their old names will be put back, and the metadata of %n photo(s) as it was before the apply.</source>
        <translation>
            <numerusform> Their old names will be put back, and the metadata of %n photo as it was before the apply.</numerusform>
            <numerusform> Their old names will be put back, and the metadata of %n photos as it was before the apply.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The apply of %1 made %n file(s) in %2. The copies will be removed, with the folders it made once they are empty; a copy changed since, or whose original is no longer where it was copied from, is kept. The photos it copied from are not touched.</source>
        <translation>
            <numerusform>The apply of %1 made %n file in %2. The copies will be removed, with the folders it made once they are empty; a copy changed since, or whose original is no longer where it was copied from, is kept. The photos it copied from are not touched.</numerusform>
            <numerusform>The apply of %1 made %n files in %2. The copies will be removed, with the folders it made once they are empty; a copy changed since, or whose original is no longer where it was copied from, is kept. The photos it copied from are not touched.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Completed with %n warning(s).</source>
        <translation>
            <numerusform>Completed with %n warning.</numerusform>
            <numerusform>Completed with %n warnings.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UndoService</name>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n sidecar(s)</source>
        <translation>
            <numerusform>%n sidecar</numerusform>
            <numerusform>%n sidecars</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n companion file(s)</source>
        <translation>
            <numerusform>%n companion file</numerusform>
            <numerusform>%n companion files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would remove the copies of %1; would keep %n (see the warnings).</source>
        <translation>
            <numerusform>Would remove the copies of %1; would keep %n (see the warnings).</numerusform>
            <numerusform>Would remove the copies of %1; would keep %n (see the warnings).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed the copies of %1; kept %n (see the warnings).</source>
        <translation>
            <numerusform>Removed the copies of %1; kept %n (see the warnings).</numerusform>
            <numerusform>Removed the copies of %1; kept %n (see the warnings).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would restore %n photo(s).</source>
        <translation>
            <numerusform>Would restore %n photo.</numerusform>
            <numerusform>Would restore %n photos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n photo(s).</source>
        <translation>
            <numerusform>Restored %n photo.</numerusform>
            <numerusform>Restored %n photos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would restore %n photo(s) and %1.</source>
        <extracomment>%1 is &quot;5 sidecar(s)&quot;</extracomment>
        <translation>
            <numerusform>Would restore %n photo and %1.</numerusform>
            <numerusform>Would restore %n photos and %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n photo(s) and %1.</source>
        <translation>
            <numerusform>Restored %n photo and %1.</numerusform>
            <numerusform>Restored %n photos and %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would remove the %n sidecars the apply created.</source>
        <translation>
            <numerusform>Would remove the sidecar the apply created.</numerusform>
            <numerusform>Would remove the %n sidecars the apply created.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed the %n sidecars the apply created.</source>
        <translation>
            <numerusform>Removed the sidecar the apply created.</numerusform>
            <numerusform>Removed the %n sidecars the apply created.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would put back the metadata of %n photo(s).</source>
        <translation>
            <numerusform>Would put back the metadata of %n photo.</numerusform>
            <numerusform>Would put back the metadata of %n photos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put back the metadata of %n photo(s).</source>
        <translation>
            <numerusform>Put back the metadata of %n photo.</numerusform>
            <numerusform>Put back the metadata of %n photos.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WorkflowLibraryScreen</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Importing %1 of %n metadata templates...</source>
        <translation>
            <numerusform>Importing %1 of %n metadata template...</numerusform>
            <numerusform>Importing %1 of %n metadata templates...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Importing %1 of %n rename rules...</source>
        <translation>
            <numerusform>Importing %1 of %n rename rule...</numerusform>
            <numerusform>Importing %1 of %n rename rules...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import stopped after %n metadata templates</source>
        <translation>
            <numerusform>Import stopped after %n metadata template</numerusform>
            <numerusform>Import stopped after %n metadata templates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import stopped after %n rename rules</source>
        <translation>
            <numerusform>Import stopped after %n rename rule</numerusform>
            <numerusform>Import stopped after %n rename rules</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata templates imported (%1 skipped)</source>
        <translation>
            <numerusform>%n metadata template imported (%1 skipped)</numerusform>
            <numerusform>%n metadata templates imported (%1 skipped)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename rules imported (%1 skipped)</source>
        <translation>
            <numerusform>%n rename rule imported (%1 skipped)</numerusform>
            <numerusform>%n rename rules imported (%1 skipped)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata templates imported</source>
        <translation>
            <numerusform>%n metadata template imported</numerusform>
            <numerusform>%n metadata templates imported</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename rules imported</source>
        <translation>
            <numerusform>%n rename rule imported</numerusform>
            <numerusform>%n rename rules imported</numerusform>
        </translation>
    </message>
</context>
</TS>
