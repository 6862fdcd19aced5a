<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AppSettings</name>
    <message>
        <source>Small</source>
        <extracomment>The size of the photo grid&apos;s thumbnails</extracomment>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Small+</source>
        <translation>Klein+</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Large-</source>
        <translation>Groß-</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
</context>
<context>
    <name>AppSettingsController</name>
    <message>
        <source>Settings could not be saved: %1 could not be written to the settings file</source>
        <translation>Einstellungen konnten nicht gespeichert werden: %1 konnte nicht in die Einstellungsdatei geschrieben werden</translation>
    </message>
</context>
<context>
    <name>ApplyActionBar</name>
    <message>
        <source>Apply progress</source>
        <translation>Fortschritt beim Anwenden</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop after the photo under way; what is done stays done</source>
        <translation>Nach dem laufenden Foto anhalten; Erledigtes bleibt erledigt</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Applying changes...</source>
        <translation>Änderungen werden angewendet...</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) ready</source>
        <translation>
            <numerusform>%n Foto bereit</numerusform>
            <numerusform>%n Fotos bereit</numerusform>
        </translation>
    </message>
    <message>
        <source>Select photos, a template, and a naming convention.</source>
        <translation>Fotos, eine Vorlage und ein Benennungsschema auswählen.</translation>
    </message>
    <message>
        <source>Applying...</source>
        <translation>Wird angewendet...</translation>
    </message>
</context>
<context>
    <name>ApplyJournal</name>
    <message>
        <source>Could not write into %1: %2</source>
        <translation>Schreiben in %1 nicht möglich: %2</translation>
    </message>
    <message>
        <source>Cannot read the journal of an interrupted apply, %1: %2</source>
        <translation>Das Journal eines unterbrochenen Durchlaufs kann nicht gelesen werden, %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>The journal %1 has %n damaged line(s): its record holds every line that could be read, and the journal is kept as %2</source>
        <translation>
            <numerusform>Das Journal %1 hat %n beschädigte Zeile: Die Aufzeichnung enthält jede lesbare Zeile, und das Journal bleibt als %2 erhalten</numerusform>
            <numerusform>Das Journal %1 hat %n beschädigte Zeilen: Die Aufzeichnung enthält jede lesbare Zeile, und das Journal bleibt als %2 erhalten</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal of an interrupted apply, %1, cannot be folded into its record: %2</source>
        <translation>Das Journal eines unterbrochenen Durchlaufs, %1, kann nicht in seine Aufzeichnung übernommen werden: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>ApplyPipeline</name>
    <message>
        <source>Metadata write skipped for %1: what it replaces could not be kept for undo: %2</source>
        <translation>Schreiben der Metadaten für %1 übersprungen: Was dabei ersetzt würde, ließ sich nicht für das Rückgängigmachen aufbewahren: %2</translation>
    </message>
    <message>
        <source>Metadata write failed for %1: %2</source>
        <translation>Schreiben der Metadaten für %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>What the write left in %1 could not be noted, so undo will leave it as it is (undo --force puts it back)</source>
        <translation>Was der Schreibvorgang in %1 hinterlassen hat, konnte nicht vermerkt werden; Rückgängigmachen lässt die Datei daher, wie sie ist (undo --force stellt sie wieder her)</translation>
    </message>
</context>
<context>
    <name>ApplyRecords</name>
    <message>
        <source>not JSON</source>
        <translation>kein JSON</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>%1 copying from %2 into %3 (template %4, rule %5), interrupted</source>
        <extracomment>%1 a date and time, %2 the folders copied from, %3 the destinations, %4 and %5 quoted names</extracomment>
        <translation>%1, Kopieren aus %2 nach %3 (Vorlage %4, Regel %5), unterbrochen</translation>
    </message>
    <message>
        <source>%1 copying from %2 into %3 (template %4, rule %5)</source>
        <translation>%1, Kopieren aus %2 nach %3 (Vorlage %4, Regel %5)</translation>
    </message>
    <message>
        <source>%1 in %2 (template %3, rule %4), interrupted</source>
        <extracomment>%1 is a date and time, %2 the folders, %3 and %4 names in quotes</extracomment>
        <translation>%1 in %2 (Vorlage %3, Regel %4), unterbrochen</translation>
    </message>
    <message>
        <source>%1 in %2 (template %3, rule %4)</source>
        <translation>%1 in %2 (Vorlage %3, Regel %4)</translation>
    </message>
    <message>
        <source>%1 (template %2, rule %3), interrupted</source>
        <translation>%1 (Vorlage %2, Regel %3), unterbrochen</translation>
    </message>
    <message>
        <source>%1 (template %2, rule %3)</source>
        <translation>%1 (Vorlage %2, Regel %3)</translation>
    </message>
    <message>
        <source>No apply has been recorded yet (%1 does not exist).</source>
        <translation>Bisher wurde kein Durchlauf aufgezeichnet (%1 existiert nicht).</translation>
    </message>
    <message>
        <source>%1 is not JSON.</source>
        <translation>%1 ist kein JSON.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not an undo log of this program.</source>
        <translation>%1 ist kein Rückgängig-Protokoll dieses Programms.</translation>
    </message>
    <message>
        <source>it is not a record of this program</source>
        <translation>keine Aufzeichnung dieses Programms</translation>
    </message>
</context>
<context>
    <name>ApplySummary</name>
    <message numerus="yes">
        <source>Geotagged %n photo(s).</source>
        <translation>
            <numerusform>%n Foto mit GPS-Daten versehen.</numerusform>
            <numerusform>%n Fotos mit GPS-Daten versehen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n kept their own GPS.</source>
        <translation>
            <numerusform>%n behielt seine eigenen GPS-Daten.</numerusform>
            <numerusform>%n behielten ihre eigenen GPS-Daten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left without GPS (see the warnings).</source>
        <translation>
            <numerusform>%n blieb ohne GPS-Daten (siehe Warnungen).</numerusform>
            <numerusform>%n blieben ohne GPS-Daten (siehe Warnungen).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata write(s)</source>
        <translation>
            <numerusform>%n Metadaten-Schreibvorgang</numerusform>
            <numerusform>%n Metadaten-Schreibvorgänge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Processed %n photo(s): %1, %2.</source>
        <extracomment>%1 is &quot;3 metadata write(s)&quot;, %2 is &quot;3 rename(s)&quot;</extracomment>
        <translation>
            <numerusform>%n Foto verarbeitet: %1, %2.</numerusform>
            <numerusform>%n Fotos verarbeitet: %1, %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename(s)</source>
        <translation>
            <numerusform>%n Umbenennung</numerusform>
            <numerusform>%n Umbenennungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n photo(s) into %1: %2.</source>
        <extracomment>%1 is a folder, %2 is &quot;2 metadata write(s)&quot;</extracomment>
        <translation>
            <numerusform>%n Foto nach %1 kopiert: %2.</numerusform>
            <numerusform>%n Fotos nach %1 kopiert: %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) already imported.</source>
        <translation>
            <numerusform>%n Foto bereits importiert.</numerusform>
            <numerusform>%n Fotos bereits importiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) skipped: the same as another photo on this card (see the warnings).</source>
        <translation>
            <numerusform>%n Foto übersprungen: identisch mit einem anderen Foto auf dieser Speicherkarte (siehe Warnungen).</numerusform>
            <numerusform>%n Fotos übersprungen: jeweils identisch mit einem anderen Foto auf dieser Speicherkarte (siehe Warnungen).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) could not be copied.</source>
        <translation>
            <numerusform>%n Foto konnte nicht kopiert werden.</numerusform>
            <numerusform>%n Fotos konnten nicht kopiert werden.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ApplyWarningsDialog</name>
    <message>
        <source>Apply warnings</source>
        <translation>Warnungen beim Anwenden</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <source>Copy all</source>
        <translation>Alle kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Warnings copied to clipboard.</source>
        <translation>Warnungen in die Zwischenablage kopiert.</translation>
    </message>
</context>
<context>
    <name>AtomicFile</name>
    <message>
        <source>its source ended early</source>
        <translation>die Quelle endete vorzeitig</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>BatchApply</name>
    <message>
        <source>the new name &quot;%1&quot; is not a plain file name</source>
        <translation>der neue Name „%1“ ist kein einfacher Dateiname</translation>
    </message>
    <message>
        <source>the new name &quot;%1&quot; holds a line break, a tab or another control character</source>
        <translation>der neue Name „%1“ enthält einen Zeilenumbruch, einen Tabulator oder ein anderes Steuerzeichen</translation>
    </message>
    <message>
        <source>the new name &quot;%1&quot; is longer than the file system allows</source>
        <translation>der neue Name „%1“ ist länger, als das Dateisystem erlaubt</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) have a sidecar under each name (such as %1 and %2): both were written with the template, as other programs read one or the other</source>
        <translation>
            <numerusform>Bei %n Foto gibt es unter beiden Namen eine Begleitdatei (etwa %1 und %2): Beide wurden mit der Vorlage beschrieben, da andere Programme mal die eine, mal die andere lesen</numerusform>
            <numerusform>Bei %n Fotos gibt es unter beiden Namen eine Begleitdatei (etwa %1 und %2): Beide wurden mit der Vorlage beschrieben, da andere Programme mal die eine, mal die andere lesen</numerusform>
        </translation>
    </message>
    <message>
        <source>The rule &quot;%1&quot; cannot be used: %2</source>
        <translation>Die Regel „%1“ kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>Metadata engine unavailable. Renames will proceed, metadata writes skipped: %1</source>
        <translation>Metadaten-Engine nicht verfügbar. Umbenennungen werden ausgeführt, Metadaten nicht geschrieben: %1</translation>
    </message>
    <message>
        <source>The apply cannot be recorded for undo, so nothing was changed: %1</source>
        <translation>Der Durchlauf kann nicht für das Rückgängigmachen aufgezeichnet werden, daher wurde nichts geändert: %1</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1</source>
        <translation>Rückgängig-Protokoll konnte nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>CaptureTime</name>
    <message>
        <source>no capture time in %1; its file time was used</source>
        <translation>keine Aufnahmezeit in %1; stattdessen wurde die Dateizeit verwendet</translation>
    </message>
</context>
<context>
    <name>CardAccount</name>
    <message>
        <source>AVCHD clip information, which the copied clips do not need</source>
        <translation>AVCHD-Clipinformationen, die die kopierten Clips nicht benötigen</translation>
    </message>
    <message>
        <source>no photo or video of its name was copied</source>
        <translation>kein Foto oder Video dieses Namens wurde kopiert</translation>
    </message>
    <message>
        <source>not a photo or video</source>
        <translation>kein Foto oder Video</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8</source>
        <translation>der Name ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>(1 other file is only on the card)</source>
        <translation>(1 weitere Datei liegt nur auf der Speicherkarte)</translation>
    </message>
    <message>
        <source>(%1 other files are only on the card)</source>
        <translation>(%1 weitere Dateien liegen nur auf der Speicherkarte)</translation>
    </message>
    <message>
        <source>No photos or videos on the card</source>
        <translation>Keine Fotos oder Videos auf der Speicherkarte</translation>
    </message>
    <message>
        <source>The photo or video of the card is in %1: safe to format</source>
        <translation>Das Foto oder Video der Speicherkarte liegt in %1: kann formatiert werden</translation>
    </message>
    <message>
        <source>All %1 photos and videos of the card are in %2: safe to format</source>
        <translation>Alle %1 Fotos und Videos der Speicherkarte liegen in %2: kann formatiert werden</translation>
    </message>
    <message>
        <source>Not safe to format: 1 photo or video is not in %1 (see the list)</source>
        <translation>Kann noch nicht formatiert werden: 1 Foto oder Video liegt nicht in %1 (siehe Liste)</translation>
    </message>
    <message>
        <source>Not safe to format: %1 photos or videos are not in %2 (see the list)</source>
        <translation>Kann noch nicht formatiert werden: %1 Fotos oder Videos liegen nicht in %2 (siehe Liste)</translation>
    </message>
    <message>
        <source>Not safe to format: 1 file that goes with a photo or video is not in %1 (see the list)</source>
        <translation>Kann noch nicht formatiert werden: 1 zu einem Foto oder Video gehörende Datei liegt nicht in %1 (siehe Liste)</translation>
    </message>
    <message>
        <source>Not safe to format: %1 files that go with the photos and videos are not in %2 (see the list)</source>
        <translation>Kann noch nicht formatiert werden: %1 zu den Fotos und Videos gehörende Dateien liegen nicht in %2 (siehe Liste)</translation>
    </message>
    <message>
        <source>%1: only on the card (%2)</source>
        <translation>%1: nur auf der Speicherkarte (%2)</translation>
    </message>
    <message>
        <source>%1: not in %2</source>
        <translation>%1: nicht in %2</translation>
    </message>
    <message>
        <source>%1: not in %2 (%3)</source>
        <translation>%1: nicht in %2 (%3)</translation>
    </message>
</context>
<context>
    <name>ClockShiftDialog</name>
    <message>
        <source>Clock shift</source>
        <translation>Zeitverschiebung</translation>
    </message>
    <message>
        <source>Moves the time each photo was taken by the same amount, for a camera whose clock was wrong or left in another time zone. Names and values that use when the photos were taken follow it. Kept until the program quits.</source>
        <translation>Verschiebt die Aufnahmezeit jedes Fotos um denselben Betrag, für eine Kamera, deren Uhr falsch ging oder noch auf eine andere Zeitzone eingestellt war. Namen und Werte, die die Aufnahmezeit verwenden, folgen ihr. Gilt bis zum Beenden des Programms.</translation>
    </message>
    <message>
        <source>Shift by</source>
        <translation>Verschieben um</translation>
    </message>
    <message>
        <source>+2:00</source>
        <extracomment>An example amount: keep its form (sign, hours:minutes)</extracomment>
        <translation>+2:00</translation>
    </message>
    <message>
        <source>Hours and minutes with a sign, as +2:00, -0:30:15 or +1d 2:00.</source>
        <translation>Stunden und Minuten mit Vorzeichen, etwa +2:00, -0:30:15 oder +1d 2:00.</translation>
    </message>
    <message>
        <source>Also correct the dates in the photos</source>
        <translation>Auch die Datumsangaben in den Fotos korrigieren</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Set Shift</source>
        <translation>Festlegen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a shift. Write hours and minutes with a sign, as +2:00, -0:30:15 or +1d 2:00.</source>
        <translation>„%1“ ist keine gültige Verschiebung. Stunden und Minuten mit Vorzeichen angeben, etwa +2:00, -0:30:15 oder +1d 2:00.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: brantlow-metadata [COMMAND] [OPTIONS]
       brantlow-metadata [PATH...]

Without a command, opens the window; with paths (photos, or folders of photos), opens it with
those photos added, in order (a folder adds its supported photos, not recursive, in natural order;
unsupported or missing paths are skipped).

Commands:
  list templates|conventions [--json]   List the library&apos;s metadata templates or rename rules
  read [--json] PATH...                 Show each photo&apos;s metadata and its summary
  apply --template T --convention C [--mode replaceAll|mergeOverwrite] [--dry-run] [--json] [--raw-metadata sidecar|file] [--no-pairs] [--time-shift SHIFT [--correct-dates]] [--video-times utc|local] [--copy-to DIR [--backup-to DIR2]...] [--geotag TRACK]... [--camera-zone ZONE] [--max-gap TIME] [--replace-gps] [--recursive] PATH...
                                        Write a template into photos and rename them
  undo [--dry-run] [--json]             Put back the names the newest apply not yet undone gave

Options:
  -h, --help     Show this help; after a command, that command&apos;s help
  -v, --version  Show the version

Exit codes: 0 the command ran (warnings included), 1 it could not complete, 2 wrong usage.
</source>
        <extracomment>Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are</extracomment>
        <translation>Aufruf: brantlow-metadata [BEFEHL] [OPTIONEN]
        brantlow-metadata [PFAD...]

Ohne Befehl wird das Fenster geöffnet; mit Pfaden (Fotos oder Ordner mit Fotos) wird es mit diesen
Fotos geöffnet, in dieser Reihenfolge (ein Ordner fügt seine unterstützten Fotos hinzu, nicht
rekursiv, in natürlicher Reihenfolge; nicht unterstützte oder fehlende Pfade werden übersprungen).

Befehle:
  list templates|conventions [--json]   Vorlagen oder Umbenennungsregeln der Bibliothek auflisten
  read [--json] PFAD...                 Metadaten und Zusammenfassung jedes Fotos anzeigen
  apply --template T --convention C [--mode replaceAll|mergeOverwrite] [--dry-run] [--json] [--raw-metadata sidecar|file] [--no-pairs] [--time-shift VERSATZ [--correct-dates]] [--video-times utc|local] [--copy-to ORDNER [--backup-to ORDNER2]...] [--geotag TRACK]... [--camera-zone ZONE] [--max-gap DAUER] [--replace-gps] [--recursive] PFAD...
                                        Eine Vorlage in Fotos schreiben und sie umbenennen
  undo [--dry-run] [--json]             Die Namen zurücksetzen, die der neueste noch nicht
                                        rückgängig gemachte Durchlauf vergeben hat

Optionen:
  -h, --help     Diese Hilfe anzeigen; nach einem Befehl die Hilfe dieses Befehls
  -v, --version  Die Version anzeigen

Exit-Codes: 0 der Befehl lief (auch mit Warnungen), 1 er konnte nicht abgeschlossen werden,
2 falscher Aufruf.
</translation>
    </message>
    <message>
        <source>Usage: brantlow-metadata list templates|conventions [--json]

Lists the metadata templates or the rename rules of the library, favourites first, then by name.
Text: one line per item: a star for favourites, the name, its id and its folder.
--json: an array of objects with &quot;id&quot;, &quot;name&quot;, &quot;isFavorite&quot;, &quot;folderPath&quot; and &quot;fields&quot; or &quot;pattern&quot;.
</source>
        <extracomment>Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are</extracomment>
        <translation>Aufruf: brantlow-metadata list templates|conventions [--json]

Listet die Metadatenvorlagen oder die Umbenennungsregeln der Bibliothek auf, Favoriten zuerst, dann
nach Name.
Text: eine Zeile pro Eintrag: ein Stern für Favoriten, der Name, die ID und der Ordner.
--json: ein Array von Objekten mit &quot;id&quot;, &quot;name&quot;, &quot;isFavorite&quot;, &quot;folderPath&quot; und &quot;fields&quot;
oder &quot;pattern&quot;.
</translation>
    </message>
    <message>
        <source>Usage: brantlow-metadata read [--json] PATH...

Reads every metadata tag of each photo (through ExifTool, or the built-in EXIF reader when ExifTool
cannot be used) and its summary. A photo that cannot be read is reported on stderr and the command
goes on; the exit code is then 1. A photo with GPS has its Position (degrees north and east) and
its Place (the GeoNames town nearest it, within 50 km) in the summary.
--json: an array of objects with &quot;path&quot;, &quot;metadata&quot; and &quot;summary&quot;.
</source>
        <extracomment>Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are</extracomment>
        <translation>Aufruf: brantlow-metadata read [--json] PFAD...

Liest alle Metadaten-Tags jedes Fotos (über ExifTool oder, wenn ExifTool nicht nutzbar ist, über den
eingebauten EXIF-Leser) und ihre Zusammenfassung. Ein Foto, das nicht gelesen werden kann, wird auf
stderr gemeldet, und der Befehl läuft weiter; der Exit-Code ist dann 1. Bei einem Foto mit GPS-Daten
enthält die Zusammenfassung die Position (Grad Nord und Ost) und den Ort (den nächstgelegenen
GeoNames-Ort, höchstens 50 km entfernt).
--json: ein Array von Objekten mit &quot;path&quot;, &quot;metadata&quot; und &quot;summary&quot;.
</translation>
    </message>
    <message>
        <source>Usage: brantlow-metadata apply --template T --convention C [--mode replaceAll|mergeOverwrite]
                               [--raw-metadata sidecar|file] [--no-pairs] [--time-shift SHIFT
                               [--correct-dates]] [--video-times utc|local] [--copy-to DIR
                               [--backup-to DIR2]...] [--geotag TRACK]... [--camera-zone ZONE]
                               [--max-gap TIME] [--replace-gps] [--recursive] [--dry-run] [--json]
                               PATH...

Writes the metadata template T into each photo and renames it by the rename rule C, never replacing
another file. T and C name a library item by &lt;folder&gt;/&lt;id&gt;, by id, else by name (exactly, then
ignoring case).
PATH is a photo, a video or a folder (its supported photos and videos, RAW files included, not
recursive, in natural order). Photos and videos of one folder whose names differ only in the
extension (IMG_0001.CR2, IMG_0001.JPG; IMG_0001.HEIC, IMG_0001.MOV) are one shot: one name and one
number. Sidecars (IMG_0001.xmp, IMG_0001.CR2.xmp) and companions (a video&apos;s .THM, .LRV and clip
.XML, a photo&apos;s .WAV) move with their photos. A video&apos;s template goes into its XMP (MP4, MOV) or an
XMP sidecar (AVI, MTS, MKV).

  --mode MODE          replaceAll (clear the photo&apos;s metadata first) or mergeOverwrite; default: the
                       write mode of the settings
  --raw-metadata WHERE sidecar (an XMP sidecar beside the RAW, which stays untouched) or file
                       (inside the RAW); default: the settings&apos;. DNG is always written inside.
  --no-pairs           Name each photo on its own, also the photos of one shot
  --time-shift SHIFT   Move every capture time (the {taken:...} tokens) by SHIFT, for a camera whose
                       clock was wrong: a sign, then hours and minutes, maybe seconds and days
                       (+2:00, -0:30:15, +1d 2:00)
  --correct-dates      With --time-shift: also move each photo&apos;s DateTimeOriginal, CreateDate and
                       ModifyDate by SHIFT, in the same write
  --copy-to DIR        Copy the photos into DIR (below it, into the rule&apos;s folders) and write and
                       name the copies there; the photos themselves are only read. Each copy is
                       read back from the disk and compared with the photo before it gets its
                       name; photos copied into DIR before (known by their content, while the copy
                       is there as written) are skipped. A photo that cannot be copied (gone, cut
                       short, a full disk) is a warning and makes the exit code 1
  --backup-to DIR2     With --copy-to, also copy into DIR2 (repeatable): the same names and folders,
                       each copy read back and compared on its own; copies into DIR made by an
                       earlier run fill a DIR2 that lacks them. The run ends with an account of the
                       card: whether every photo and video is in every destination (&quot;safe to
                       format&quot;), and each file that is not, with why
  --video-times ZONE   utc (QuickTime times are UTC, as phones write them; shown in this machine&apos;s
                       zone) or local (the camera&apos;s own clock); default: the settings&apos;
  --geotag TRACK       Write where each photo was taken from a GPS track (GPX, KML, NMEA, IGC, Garmin
                       XML or TCX, and ExifTool&apos;s other track formats; repeatable, the tracks are
                       joined), ExifTool interpolating between the fixes around the photo&apos;s instant
                       in UTC: the photo&apos;s OffsetTimeOriginal where it records one, else its time
                       in --camera-zone, then the --time-shift. GPS goes into the EXIF and the XMP
                       of a file, into a sidecar&apos;s XMP, and is undone with the rest. A photo farther
                       than --max-gap from the track keeps no GPS and is named in a warning
  --camera-zone ZONE   With --geotag: the IANA time zone the camera&apos;s clock was set to
                       (Europe/Lisbon; daylight saving by the date); default: this machine&apos;s
  --max-gap TIME       With --geotag: how far from a track point a photo may be (300, 90s, 5m, 1h,
                       1:30); default 5 minutes
  --replace-gps        With --geotag: also photos that have GPS take the track&apos;s (they keep theirs)
  --recursive          A folder brings the photos of its subfolders too (never those of DIR)
  --dry-run            Change nothing; print the operations an apply would make
  --json               One JSON object: processed, metadataWrites, renames, operations (each with
                       its kind, photo or sidecar), fields (each photo&apos;s path, the template
                       fields it gets, tokens filled in, and tagsFound: the tag each
                       {metadata:KEY} read, or null), warnings; with --copy-to, account (safeToFormat,
                       line, destinations, files: each with path, kind, in, missing and why); with
                       --geotag, geotags (each shot&apos;s path, taken, zone, utc, status: tagged,
                       keptOwn or unmatched, latitude, longitude, altitude, secondsToNearest, reason)

Capture times: a photo&apos;s DateTimeOriginal, else its CreateDate, else its file&apos;s modification time
(with a warning); the photos of a shot take the RAW&apos;s.

Where a photo was taken: {place:city}, {place:region}, {place:country} and {place:countrycode} in
names, folders and template values give the GeoNames town (1,000 inhabitants or more) nearest its
GPS, within 50 km, or the text after &quot;|&quot; ({place:city|Unknown}).

Progress goes to stderr as &quot;[p/n] &lt;file name&gt;&quot;; each &quot;&lt;old path&gt; -&gt; &lt;new path&gt;&quot; line is printed as
its file is done. Each folder is locked against other applies while this one runs: a second
apply on the same folder waits for the first, saying so on stderr. INT, TERM or HUP finish the
photos under way, write the undo log, print what was done and exit with 1.
</source>
        <extracomment>Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are</extracomment>
        <translation>Aufruf: brantlow-metadata apply --template T --convention C [--mode replaceAll|mergeOverwrite]
                                [--raw-metadata sidecar|file] [--no-pairs] [--time-shift VERSATZ
                                [--correct-dates]] [--video-times utc|local] [--copy-to ORDNER
                                [--backup-to ORDNER2]...] [--geotag TRACK]... [--camera-zone ZONE]
                                [--max-gap DAUER] [--replace-gps] [--recursive] [--dry-run] [--json]
                                PFAD...

Schreibt die Metadatenvorlage T in jedes Foto und benennt es nach der Umbenennungsregel C um, ohne
je eine andere Datei zu ersetzen. T und C bezeichnen einen Eintrag der Bibliothek über
&lt;Ordner&gt;/&lt;ID&gt;, über die ID oder sonst über den Namen (zuerst exakt, dann ohne Beachtung der
Groß-/Kleinschreibung).
PFAD ist ein Foto, ein Video oder ein Ordner (dessen unterstützte Fotos und Videos, RAW-Dateien
eingeschlossen, nicht rekursiv, in natürlicher Reihenfolge). Fotos und Videos eines Ordners, deren
Namen sich nur in der Endung unterscheiden (IMG_0001.CR2, IMG_0001.JPG; IMG_0001.HEIC,
IMG_0001.MOV), bilden eine Aufnahme: ein Name und eine Nummer. Begleitdateien (IMG_0001.xmp,
IMG_0001.CR2.xmp) und zugehörige Dateien (.THM, .LRV und Clip-.XML eines Videos, .WAV eines Fotos)
wandern mit ihren Fotos mit. Die Vorlage eines Videos wird in dessen XMP (MP4, MOV) oder in eine
XMP-Begleitdatei (AVI, MTS, MKV) geschrieben.

  --mode MODUS         replaceAll (zuerst die Metadaten des Fotos löschen) oder mergeOverwrite;
                       Standard: der Schreibmodus der Einstellungen
  --raw-metadata WOHIN sidecar (eine XMP-Begleitdatei neben der RAW-Datei, die unberührt bleibt)
                       oder file (in die RAW-Datei); Standard: laut Einstellungen. DNG-Dateien
                       werden immer direkt beschrieben.
  --no-pairs           Jedes Foto einzeln benennen, auch die Fotos einer Aufnahme
  --time-shift VERSATZ Jede Aufnahmezeit (die Platzhalter {taken:...}) um VERSATZ verschieben, für
                       eine Kamera, deren Uhr falsch ging: ein Vorzeichen, dann Stunden und Minuten,
                       ggf. Sekunden und Tage (+2:00, -0:30:15, +1d 2:00)
  --correct-dates      Mit --time-shift: auch DateTimeOriginal, CreateDate und ModifyDate jedes
                       Fotos im selben Schreibvorgang um VERSATZ verschieben
  --copy-to ORDNER     Die Fotos nach ORDNER kopieren (darunter in die Ordner der Regel) und die
                       Kopien dort beschreiben und benennen; die Fotos selbst werden nur gelesen.
                       Jede Kopie wird vom Datenträger zurückgelesen und mit dem Foto verglichen,
                       bevor sie ihren Namen erhält; schon früher nach ORDNER kopierte Fotos
                       (erkannt an ihrem Inhalt, solange die Kopie unverändert dort liegt) werden
                       übersprungen. Ein Foto, das nicht kopiert werden kann (verschwunden,
                       unvollständig, Datenträger voll), ergibt eine Warnung und den Exit-Code 1
  --backup-to ORDNER2  Mit --copy-to zusätzlich nach ORDNER2 kopieren (wiederholbar): dieselben
                       Namen und Ordner, jede Kopie einzeln zurückgelesen und verglichen; Kopien in
                       ORDNER aus einem früheren Durchlauf ergänzen einen ORDNER2, dem sie fehlen.
                       Am Ende steht eine Aufstellung zur Speicherkarte: ob jedes Foto und Video in
                       jedem Ziel liegt („kann formatiert werden“), und jede Datei, bei der das
                       nicht so ist, mit dem Grund
  --video-times ZONE   utc (QuickTime-Zeiten sind UTC, wie Smartphones sie schreiben; angezeigt in
                       der Zeitzone dieses Rechners) oder local (die eigene Uhr der Kamera);
                       Standard: laut Einstellungen
  --geotag TRACK       Aus einem GPS-Track schreiben, wo jedes Foto aufgenommen wurde (GPX, KML,
                       NMEA, IGC, Garmin XML oder TCX sowie die übrigen Track-Formate von ExifTool;
                       wiederholbar, die Tracks werden zusammengefügt); ExifTool interpoliert
                       zwischen den Trackpunkten um den Aufnahmezeitpunkt des Fotos in UTC: nach dem
                       OffsetTimeOriginal des Fotos, wo es einen enthält, sonst nach seiner Zeit in
                       --camera-zone, danach mit --time-shift. GPS-Daten kommen in EXIF und XMP
                       einer Datei bzw. in das XMP einer Begleitdatei und werden mit dem Übrigen
                       rückgängig gemacht. Ein Foto, das weiter als --max-gap vom Track entfernt
                       ist, erhält keine GPS-Daten und wird in einer Warnung genannt
  --camera-zone ZONE   Mit --geotag: die IANA-Zeitzone, auf die die Uhr der Kamera eingestellt war
                       (Europe/Lisbon; Sommerzeit je nach Datum); Standard: die dieses Rechners
  --max-gap DAUER      Mit --geotag: wie weit ein Foto von einem Trackpunkt entfernt sein darf (300,
                       90s, 5m, 1h, 1:30); Standard: 5 Minuten
  --replace-gps        Mit --geotag: auch Fotos mit eigenen GPS-Daten erhalten die des Tracks (sonst
                       behalten sie ihre)
  --recursive          Ein Ordner umfasst auch die Fotos seiner Unterordner (nie die aus ORDNER)
  --dry-run            Nichts ändern; die Vorgänge ausgeben, die ein Durchlauf ausführen würde
  --json               Ein JSON-Objekt: processed, metadataWrites, renames, operations (jeweils mit
                       kind, photo oder sidecar), fields (Pfad jedes Fotos, die Vorlagenfelder, die
                       es erhält, die ausgefüllten Platzhalter und tagsFound: das Tag, das jedes
                       {metadata:KEY} gelesen hat, oder null), warnings; mit --copy-to account
                       (safeToFormat, line, destinations, files: jeweils mit path, kind, in, missing
                       und why); mit --geotag geotags (Pfad jeder Aufnahme, taken, zone, utc,
                       status: tagged, keptOwn oder unmatched, latitude, longitude, altitude,
                       secondsToNearest, reason)

Aufnahmezeiten: DateTimeOriginal eines Fotos, sonst CreateDate, sonst die Änderungszeit der Datei
(mit einer Warnung); die Fotos einer Aufnahme übernehmen die der RAW-Datei.

Aufnahmeort: {place:city}, {place:region}, {place:country} und {place:countrycode} in Namen, Ordnern
und Vorlagenwerten ergeben den GeoNames-Ort (ab 1.000 Einwohnern), der den GPS-Daten des Fotos am
nächsten liegt, höchstens 50 km entfernt, sonst den Text nach &quot;|&quot; ({place:city|Unknown}).

Der Fortschritt geht als „[p/n] &lt;Dateiname&gt;“ an stderr; jede Zeile „&lt;alter Pfad&gt; -&gt; &lt;neuer Pfad&gt;“
wird ausgegeben, sobald ihre Datei fertig ist. Jeder Ordner ist für andere Durchläufe gesperrt,
solange dieser läuft: Ein zweiter Durchlauf im selben Ordner wartet auf den ersten und meldet das
auf stderr. INT, TERM oder HUP schließen die laufenden Fotos ab, schreiben das Rückgängig-Protokoll,
geben aus, was erledigt wurde, und beenden mit 1.
</translation>
    </message>
    <message>
        <source>Usage: brantlow-metadata undo [--names-only] [--force] [--dry-run] [--json]

Undoes the newest apply not yet undone (every apply keeps a record, also one that was
interrupted; the last 20 are kept): in reverse order, renames each photo back to its original
path, never replacing another file, then puts back the metadata the apply&apos;s writes replaced
(sidecars byte for byte, or removed when the apply made them). A photo changed since the apply
keeps its metadata, with a warning. Each restored photo is read back. The next undo takes the
apply before it. While an apply is running, waits for it and then undoes it.
Undo of a copy run removes a copy only while it is as it was written and its original is still
where it was copied from, as it was; any other copy is kept, with a warning.
Prints which apply it undoes, one &quot;&lt;new path&gt; -&gt; &lt;original path&gt;&quot; line per photo put back, then
&quot;Restored &lt;p&gt; photo(s) and &lt;s&gt; sidecar(s). Put back the metadata of &lt;m&gt; photo(s).&quot; (of a copy
run: &quot;Removed the copies of &lt;p&gt; photo(s) and &lt;s&gt; sidecar(s).&quot;) and the warnings.

  --names-only  Put back the names only; the metadata stays as the apply wrote it
  --force       Put the metadata back also in photos changed since the apply, and remove copies
                also where they changed or their originals are gone. Right after an undo that
                kept such files, takes that apply again
  --dry-run     Change nothing on disk; print what would happen, with each photo&apos;s tags that
                would change (now -&gt; before)
  --json        One JSON object: apply, restored, restoredSidecars, removedSidecars (made by
                the apply), restoredMetadata, removedCopies and copiesOf {photos, sidecars,
                companions} (a copy run), kept, operations, metadata (with --dry-run:
                [{path, tags: {TAG: [now, before]}}]), warnings

Exit codes: 0 it ran (warnings included), 1 nothing can be undone, a record cannot be used, or
a photo&apos;s metadata could not be put back (its undo data damaged, among others), 2 wrong usage.
</source>
        <extracomment>Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are</extracomment>
        <translation>Aufruf: brantlow-metadata undo [--names-only] [--force] [--dry-run] [--json]

Macht den neuesten noch nicht rückgängig gemachten Durchlauf rückgängig (jeder Durchlauf hinterlässt
eine Aufzeichnung, auch ein unterbrochener; die letzten 20 werden aufbewahrt): Benennt in
umgekehrter Reihenfolge jedes Foto auf seinen ursprünglichen Pfad zurück, ohne je eine andere Datei
zu ersetzen, und stellt dann die Metadaten wieder her, die die Schreibvorgänge des Durchlaufs
ersetzt haben (Begleitdateien Byte für Byte, oder sie werden entfernt, wenn der Durchlauf sie
angelegt hat). Ein seit dem Durchlauf geändertes Foto behält seine Metadaten, mit einer Warnung.
Jedes wiederhergestellte Foto wird zurückgelesen. Das nächste Rückgängigmachen nimmt sich den
Durchlauf davor vor. Läuft gerade ein Durchlauf, wird auf sein Ende gewartet und er dann rückgängig
gemacht.
Das Rückgängigmachen eines Kopierdurchlaufs entfernt eine Kopie nur, solange sie unverändert ist und
ihr Original noch unverändert dort liegt, woher es kopiert wurde; jede andere Kopie bleibt erhalten,
mit einer Warnung.
Gibt aus, welcher Durchlauf rückgängig gemacht wird, eine Zeile „&lt;neuer Pfad&gt; -&gt; &lt;ursprünglicher
Pfad&gt;“ je zurückgesetztem Foto, dann „&lt;p&gt; Foto(s) und &lt;s&gt; Begleitdatei(en) wiederhergestellt.
Metadaten von &lt;m&gt; Foto(s) zurückgesetzt.“ (bei einem Kopierdurchlauf: „Kopien von &lt;p&gt; Foto(s) und
&lt;s&gt; Begleitdatei(en) entfernt.“) und die Warnungen.

  --names-only  Nur die Namen zurücksetzen; die Metadaten bleiben, wie der Durchlauf sie schrieb
  --force       Die Metadaten auch in Fotos zurücksetzen, die seit dem Durchlauf geändert wurden,
                und Kopien auch dort entfernen, wo sie sich geändert haben oder ihre Originale
                fehlen. Direkt nach einem Rückgängigmachen, das solche Dateien behalten hat, wird
                derselbe Durchlauf erneut vorgenommen
  --dry-run     Nichts auf dem Datenträger ändern; ausgeben, was geschehen würde, mit den Tags jedes
                Fotos, die sich ändern würden (jetzt -&gt; vorher)
  --json        Ein JSON-Objekt: apply, restored, restoredSidecars, removedSidecars (vom Durchlauf
                angelegt), restoredMetadata, removedCopies und copiesOf {photos, sidecars,
                companions} (bei einem Kopierdurchlauf), kept, operations, metadata (mit --dry-run:
                [{path, tags: {TAG: [jetzt, vorher]}}]), warnings

Exit-Codes: 0 der Befehl lief (auch mit Warnungen), 1 nichts kann rückgängig gemacht werden, eine
Aufzeichnung ist nicht verwendbar oder die Metadaten eines Fotos konnten nicht wiederhergestellt
werden (unter anderem wegen beschädigter Rückgängig-Daten), 2 falscher Aufruf.
</translation>
    </message>
    <message>
        <source>%1 (see brantlow-metadata --help)</source>
        <extracomment>%1 is what is wrong with the command line</extracomment>
        <translation>%1 (siehe brantlow-metadata --help)</translation>
    </message>
    <message>
        <source>list takes one of: templates, conventions</source>
        <translation>list erwartet eines von: templates, conventions</translation>
    </message>
    <message>
        <source>%1  [id: %2] [folder: %3]</source>
        <translation>%1  [ID: %2] [Ordner: %3]</translation>
    </message>
    <message>
        <source>could not read: %1</source>
        <translation>nicht lesbar: %1</translation>
    </message>
    <message>
        <source>read needs at least one PATH</source>
        <translation>read benötigt mindestens einen PFAD</translation>
    </message>
    <message>
        <source>Failed to read metadata for %1: %2</source>
        <translation>Metadaten für %1 konnten nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Summary:</source>
        <translation>Zusammenfassung:</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Metadaten:</translation>
    </message>
    <message numerus="yes">
        <source>ExifTool could not read %n photo(s) (%1); their metadata comes from the built-in EXIF reader</source>
        <translation>
            <numerusform>ExifTool konnte %n Foto nicht lesen (%1); seine Metadaten stammen vom eingebauten EXIF-Leser</numerusform>
            <numerusform>ExifTool konnte %n Fotos nicht lesen (%1); ihre Metadaten stammen vom eingebauten EXIF-Leser</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; (id %2, folder %3)</source>
        <translation>„%1“ (ID %2, Ordner %3)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message numerus="yes">
        <source>metadata template &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</source>
        <translation>
            <numerusform>Metadatenvorlage „%1“ bezeichnet %n Eintrag (&lt;Ordner&gt;/&lt;ID&gt; angeben, um einen zu wählen); die Bibliothek enthält: %2</numerusform>
            <numerusform>Metadatenvorlage „%1“ bezeichnet %n Einträge (&lt;Ordner&gt;/&lt;ID&gt; angeben, um einen zu wählen); die Bibliothek enthält: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>rename rule &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</source>
        <translation>
            <numerusform>Umbenennungsregel „%1“ bezeichnet %n Eintrag (&lt;Ordner&gt;/&lt;ID&gt; angeben, um einen zu wählen); die Bibliothek enthält: %2</numerusform>
            <numerusform>Umbenennungsregel „%1“ bezeichnet %n Einträge (&lt;Ordner&gt;/&lt;ID&gt; angeben, um einen zu wählen); die Bibliothek enthält: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>no metadata template &quot;%1&quot;; the library holds: %2</source>
        <translation>keine Metadatenvorlage „%1“; die Bibliothek enthält: %2</translation>
    </message>
    <message>
        <source>no rename rule &quot;%1&quot;; the library holds: %2</source>
        <translation>keine Umbenennungsregel „%1“; die Bibliothek enthält: %2</translation>
    </message>
    <message>
        <source>skipped: %1 (the file name is not valid UTF-8)</source>
        <translation>übersprungen: %1 (der Dateiname ist kein gültiges UTF-8)</translation>
    </message>
    <message>
        <source>skipped: %1 (given more than once)</source>
        <translation>übersprungen: %1 (mehrfach angegeben)</translation>
    </message>
    <message>
        <source>skipped: %1 (no such file)</source>
        <translation>übersprungen: %1 (Datei nicht vorhanden)</translation>
    </message>
    <message>
        <source>skipped: %1 (not a supported photo)</source>
        <translation>übersprungen: %1 (kein unterstütztes Foto)</translation>
    </message>
    <message>
        <source>apply needs --template and --convention</source>
        <translation>apply benötigt --template und --convention</translation>
    </message>
    <message>
        <source>apply needs at least one PATH</source>
        <translation>apply benötigt mindestens einen PFAD</translation>
    </message>
    <message>
        <source>--mode takes replaceAll or mergeOverwrite</source>
        <translation>--mode erwartet replaceAll oder mergeOverwrite</translation>
    </message>
    <message>
        <source>--raw-metadata takes sidecar or file</source>
        <translation>--raw-metadata erwartet sidecar oder file</translation>
    </message>
    <message>
        <source>--video-times takes utc or local</source>
        <translation>--video-times erwartet utc oder local</translation>
    </message>
    <message>
        <source>--time-shift takes a sign, then hours and minutes, maybe seconds and days: +2:00, -0:30:15, +1d 2:00 (not &apos;%1&apos;)</source>
        <translation>--time-shift erwartet ein Vorzeichen, dann Stunden und Minuten, ggf. Sekunden und Tage: +2:00, -0:30:15, +1d 2:00 (nicht &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>--correct-dates needs --time-shift</source>
        <translation>--correct-dates benötigt --time-shift</translation>
    </message>
    <message>
        <source>--camera-zone takes an IANA time zone such as Europe/Lisbon or America/New_York (not &apos;%1&apos;)</source>
        <translation>--camera-zone erwartet eine IANA-Zeitzone wie Europe/Lisbon oder America/New_York (nicht &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>--max-gap takes a time such as 300, 90s, 5m, 1h or 1:30 (not &apos;%1&apos;)</source>
        <translation>--max-gap erwartet eine Dauer wie 300, 90s, 5m, 1h oder 1:30 (nicht &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>--%1 needs --geotag</source>
        <translation>--%1 benötigt --geotag</translation>
    </message>
    <message>
        <source>--copy-to takes a folder</source>
        <translation>--copy-to erwartet einen Ordner</translation>
    </message>
    <message>
        <source>--dry-run lists renames in place; it cannot be used with --copy-to</source>
        <translation>--dry-run listet Umbenennungen am Ort auf; es ist nicht mit --copy-to verwendbar</translation>
    </message>
    <message>
        <source>--backup-to needs --copy-to</source>
        <translation>--backup-to benötigt --copy-to</translation>
    </message>
    <message>
        <source>--backup-to takes a folder</source>
        <translation>--backup-to erwartet einen Ordner</translation>
    </message>
    <message>
        <source>The rule &quot;%1&quot; cannot be used: %2</source>
        <translation>Die Regel „%1“ kann nicht verwendet werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files that are not photos or videos were left as they are</source>
        <translation>
            <numerusform>%n Datei, die kein Foto oder Video ist, wurde unverändert gelassen</numerusform>
            <numerusform>%n Dateien, die keine Fotos oder Videos sind, wurden unverändert gelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>no photos to apply</source>
        <translation>keine Fotos zum Anwenden</translation>
    </message>
    <message>
        <source>%1 comes with %2</source>
        <extracomment>%1 names the files of the shot, %2 the photo given</extracomment>
        <translation>%1 gehört zu %2</translation>
    </message>
    <message>
        <source>%1 come with %2</source>
        <translation>%1 gehören zu %2</translation>
    </message>
    <message>
        <source>geotag: %1</source>
        <translation>Geotagging: %1</translation>
    </message>
    <message>
        <source>Waiting for another apply in %1 to finish...</source>
        <translation>Warte auf das Ende eines anderen Durchlaufs in %1...</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message numerus="yes">
        <source>stopped before the last photo: %1 of %n photo(s) processed</source>
        <translation>
            <numerusform>vor dem letzten Foto angehalten: %1 von %n Foto verarbeitet</numerusform>
            <numerusform>vor dem letzten Foto angehalten: %1 von %n Fotos verarbeitet</numerusform>
        </translation>
    </message>
    <message>
        <source>undo takes no paths</source>
        <translation>undo erwartet keine Pfade</translation>
    </message>
    <message>
        <source>--force is about metadata; --names-only leaves it alone</source>
        <translation>--force betrifft die Metadaten; --names-only lässt sie unberührt</translation>
    </message>
    <message>
        <source>Waiting for the apply in %1 to finish...</source>
        <translation>Warte auf das Ende des Durchlaufs in %1...</translation>
    </message>
    <message>
        <source>Would undo the apply of %1.</source>
        <translation>Würde den Durchlauf vom %1 rückgängig machen.</translation>
    </message>
    <message>
        <source>Undoing the apply of %1.</source>
        <translation>Der Durchlauf vom %1 wird rückgängig gemacht.</translation>
    </message>
    <message>
        <source>would remove %1</source>
        <translation>würde %1 entfernen</translation>
    </message>
    <message>
        <source>removed %1</source>
        <translation>%1 entfernt</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is neither a command nor an existing path; the commands are %2</source>
        <translation>&apos;%1&apos; ist weder ein Befehl noch ein vorhandener Pfad; die Befehle sind %2</translation>
    </message>
</context>
<context>
    <name>ConfirmApplyDialog</name>
    <message>
        <source>Confirm Apply</source>
        <translation>Anwenden bestätigen</translation>
    </message>
    <message numerus="yes">
        <source>This will change %n photo(s) using &quot;%1&quot; and &quot;%2&quot;.</source>
        <translation>
            <numerusform>Damit wird %n Foto mit „%1“ und „%2“ geändert.</numerusform>
            <numerusform>Damit werden %n Fotos mit „%1“ und „%2“ geändert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This will copy %n photo(s) into %1 using &quot;%2&quot; and &quot;%3&quot;. The photos themselves are not changed.</source>
        <translation>
            <numerusform>Damit wird %n Foto mit „%2“ und „%3“ nach %1 kopiert. Das Foto selbst wird nicht geändert.</numerusform>
            <numerusform>Damit werden %n Fotos mit „%2“ und „%3“ nach %1 kopiert. Die Fotos selbst werden nicht geändert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Name changes</source>
        <translation>Namensänderungen</translation>
    </message>
    <message>
        <source>%1 (sidecar)</source>
        <translation>%1 (Begleitdatei)</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Bestätigen</translation>
    </message>
    <message numerus="yes">
        <source>GPS from the track: %n photo(s) placed.</source>
        <translation>
            <numerusform>GPS aus dem Track: %n Foto verortet.</numerusform>
            <numerusform>GPS aus dem Track: %n Fotos verortet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n keep their own GPS.</source>
        <translation>
            <numerusform> %n behält seine eigenen GPS-Daten.</numerusform>
            <numerusform> %n behalten ihre eigenen GPS-Daten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n stay without GPS.</source>
        <translation>
            <numerusform> %n bleibt ohne GPS-Daten.</numerusform>
            <numerusform> %n bleiben ohne GPS-Daten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Map of the track and the photos</source>
        <translation>Karte des Tracks und der Fotos</translation>
    </message>
    <message>
        <source>Where each photo goes</source>
        <translation>Wohin jedes Foto kommt</translation>
    </message>
</context>
<context>
    <name>CopyRun</name>
    <message>
        <source>Skipped %1: it lies inside the destination %2</source>
        <translation>%1 übersprungen: liegt innerhalb des Ziels %2</translation>
    </message>
    <message>
        <source>The copy cannot be recorded for undo, so nothing was copied: %1</source>
        <translation>Das Kopieren kann nicht für das Rückgängigmachen aufgezeichnet werden, daher wurde nichts kopiert: %1</translation>
    </message>
    <message>
        <source>The backup folder %1 is %2 or lies inside it or around it, so nothing was copied</source>
        <translation>Der Sicherungsordner %1 ist %2, liegt darin oder enthält es, daher wurde nichts kopiert</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made, so nothing was copied</source>
        <translation>Der Ordner %1 kann nicht angelegt werden, daher wurde nichts kopiert</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written, so nothing was copied</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden, daher wurde nichts kopiert</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Copy failed for %1: the folder %2 cannot be made</source>
        <translation>Kopieren von %1 fehlgeschlagen: Der Ordner %2 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Copy failed for %1: it cannot be read</source>
        <translation>Kopieren von %1 fehlgeschlagen: Die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Copy failed for %1: %2</source>
        <translation>Kopieren von %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Copy failed for %1: the copy does not read back as the photo, so it was removed</source>
        <translation>Kopieren von %1 fehlgeschlagen: Die zurückgelesene Kopie stimmt nicht mit dem Foto überein und wurde daher entfernt</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the copy does not read back as the file, so it was removed</source>
        <translation>die zurückgelesene Kopie stimmt nicht mit der Datei überein und wurde daher entfernt</translation>
    </message>
    <message>
        <source>Metadata write failed for %1: %2</source>
        <translation>Schreiben der Metadaten für %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Copy failed for %1: its copy cannot be read back</source>
        <translation>Kopieren von %1 fehlgeschlagen: Die Kopie kann nicht zurückgelesen werden</translation>
    </message>
    <message>
        <source>Skipped %1: same as %2 on this card</source>
        <translation>%1 übersprungen: identisch mit %2 auf dieser Speicherkarte</translation>
    </message>
    <message>
        <source>Copy failed for %1</source>
        <translation>Kopieren von %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>nothing of the shot was copied</source>
        <translation>von der Aufnahme wurde nichts kopiert</translation>
    </message>
    <message>
        <source>What the copy %1 holds could not be noted, so undo will keep it (undo --force removes it)</source>
        <translation>Der Inhalt der Kopie %1 konnte nicht vermerkt werden, daher behält Rückgängigmachen sie (undo --force entfernt sie)</translation>
    </message>
    <message>
        <source>Backup failed for %1 into %2: %3</source>
        <translation>Sicherung von %1 nach %2 fehlgeschlagen: %3</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>it cannot be recorded for undo</source>
        <translation>kann nicht für das Rückgängigmachen aufgezeichnet werden</translation>
    </message>
    <message>
        <source>another file is named %1 there</source>
        <translation>dort heißt bereits eine andere Datei %1</translation>
    </message>
    <message>
        <source>the copy stopped before it</source>
        <translation>das Kopieren endete vor dieser Datei</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1; the copy stopped</source>
        <translation>Rückgängig-Protokoll konnte nicht geschrieben werden: %1; das Kopieren wurde beendet</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1</source>
        <translation>Rückgängig-Protokoll konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB</source>
        <translation>%1 MB von %2 MB</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB, about %3 s left</source>
        <translation>%1 MB von %2 MB, noch etwa %3 s</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB, about %3 min left</source>
        <translation>%1 MB von %2 MB, noch etwa %3 min</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Bad state: %1</source>
        <translation>Ungültiger Zustand: %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>ExifReaderService</name>
    <message>
        <source>ExifTool found no metadata</source>
        <translation>ExifTool hat keine Metadaten gefunden</translation>
    </message>
</context>
<context>
    <name>ExifToolLocator</name>
    <message>
        <source>No usable ExifTool binary found. Install ExifTool (from exiftool.org, or with Homebrew: brew install exiftool) so that it is on your system PATH, or put the exiftool program beside this one.</source>
        <extracomment>Keep &quot;brew install exiftool&quot; and &quot;exiftool&quot; as they are</extracomment>
        <translation>Kein nutzbares ExifTool-Programm gefunden. Installieren Sie ExifTool (von exiftool.org oder mit Homebrew: brew install exiftool) so, dass es im System-PATH liegt, oder legen Sie das Programm exiftool neben dieses Programm.</translation>
    </message>
    <message>
        <source>No usable ExifTool binary found. Install ExifTool (on Debian and Ubuntu: sudo apt install libimage-exiftool-perl) so that it is on your system PATH, or put the exiftool program beside this one.</source>
        <extracomment>Keep &quot;sudo apt install libimage-exiftool-perl&quot; and &quot;exiftool&quot; as they are</extracomment>
        <translation>Kein nutzbares ExifTool-Programm gefunden. Installieren Sie ExifTool (unter Debian und Ubuntu: sudo apt install libimage-exiftool-perl) so, dass es im System-PATH liegt, oder legen Sie das Programm exiftool neben dieses Programm.</translation>
    </message>
    <message>
        <source>Bundled ExifTool binary is a placeholder.</source>
        <translation>Das mitgelieferte ExifTool-Programm ist nur eine Platzhalterdatei.</translation>
    </message>
    <message>
        <source>No application support folder</source>
        <translation>Kein Ordner für Anwendungsdaten</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Bundled ExifTool is not runnable on this platform.</source>
        <translation>Das mitgelieferte ExifTool ist auf dieser Plattform nicht ausführbar.</translation>
    </message>
    <message>
        <source>No packaged assets</source>
        <translation>Keine mitgelieferten Ressourcen</translation>
    </message>
    <message>
        <source>No bundled ExifTool assets found at %1.</source>
        <translation>Keine mitgelieferten ExifTool-Ressourcen in %1 gefunden.</translation>
    </message>
</context>
<context>
    <name>ExifToolReader</name>
    <message>
        <source>ExifTool gave an answer that cannot be read: %1</source>
        <translation>ExifTool hat eine nicht lesbare Antwort geliefert: %1</translation>
    </message>
    <message>
        <source>ExifTool read failed: %1</source>
        <translation>Lesen mit ExifTool fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>not JSON</source>
        <translation>kein JSON</translation>
    </message>
    <message>
        <source>not a JSON array</source>
        <translation>kein JSON-Array</translation>
    </message>
    <message>
        <source>the first element is not an object</source>
        <translation>das erste Element ist kein Objekt</translation>
    </message>
</context>
<context>
    <name>ExifToolRunner</name>
    <message>
        <source>Cannot write an argument file: %1</source>
        <translation>Argumentdatei kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>ExifTool stopped responding (no answer within %1 s)</source>
        <translation>ExifTool reagiert nicht mehr (keine Antwort innerhalb von %1 s)</translation>
    </message>
    <message>
        <source>ExifTool was stopped before it finished</source>
        <translation>ExifTool wurde vor dem Abschluss beendet</translation>
    </message>
    <message>
        <source>ExifTool could not tell which tags it can write: %1</source>
        <translation>ExifTool konnte nicht angeben, welche Tags es schreiben kann: %1</translation>
    </message>
    <message>
        <source>ExifTool could not tell its groups: %1</source>
        <translation>ExifTool konnte seine Gruppen nicht angeben: %1</translation>
    </message>
    <message>
        <source>ExifTool could not tell its version: %1</source>
        <translation>ExifTool konnte seine Version nicht angeben: %1</translation>
    </message>
    <message>
        <source>its answer to %1 cannot be read</source>
        <translation>seine Antwort auf %1 ist nicht lesbar</translation>
    </message>
    <message>
        <source>it listed none</source>
        <translation>es hat keine aufgeführt</translation>
    </message>
</context>
<context>
    <name>ExifToolSession</name>
    <message>
        <source>ExifTool stopped responding (no answer within %1 s) and was restarted</source>
        <translation>ExifTool reagierte nicht mehr (keine Antwort innerhalb von %1 s) und wurde neu gestartet</translation>
    </message>
    <message>
        <source>ExifTool was stopped before it finished</source>
        <translation>ExifTool wurde vor dem Abschluss beendet</translation>
    </message>
    <message>
        <source>ExifTool stopped unexpectedly</source>
        <translation>ExifTool wurde unerwartet beendet</translation>
    </message>
</context>
<context>
    <name>ExifToolWriter</name>
    <message>
        <source>Cannot write a value file: %1</source>
        <translation>Wertedatei kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: the value holds control characters (other than tabs and line breaks), which the photo would not keep as typed</source>
        <translation>%1 für %2 übersprungen: Der Wert enthält Steuerzeichen (außer Tabulatoren und Zeilenumbrüchen), die das Foto nicht wie eingegeben speichern würde</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: not a plain metadata tag name</source>
        <translation>%1 für %2 übersprungen: kein einfacher Name eines Metadaten-Tags</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: ExifTool cannot write a tag of that name</source>
        <translation>%1 für %2 übersprungen: ExifTool kann kein Tag dieses Namens schreiben</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: a file of this kind has no place for IPTC</source>
        <translation>%1 für %2 übersprungen: Eine Datei dieser Art bietet keinen Platz für IPTC</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: %3 has no XMP equivalent</source>
        <translation>%1 für %2 übersprungen: %3 hat keine XMP-Entsprechung</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: XMP holds the flash by its parts, which only the EXIF number (such as 16) gives</source>
        <translation>%1 für %2 übersprungen: XMP speichert den Blitz in Einzelangaben, die nur die EXIF-Zahl (etwa 16) liefert</translation>
    </message>
    <message>
        <source>%1 of %2 holds the first %3 bytes of %4 only (&quot;%5&quot;), as many as IPTC allows; its XMP holds the whole value</source>
        <translation>%1 von %2 enthält nur die ersten %3 Bytes von %4 („%5“), so viele wie IPTC zulässt; das XMP enthält den ganzen Wert</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: the value would make the photo&apos;s EXIF data larger than 64 KB</source>
        <translation>%1 für %2 übersprungen: Der Wert würde die EXIF-Daten des Fotos über 64 KB vergrößern</translation>
    </message>
    <message>
        <source>Failed writing %1 for %2: %3</source>
        <translation>Schreiben von %1 für %2 fehlgeschlagen: %3</translation>
    </message>
    <message>
        <source>Failed writing metadata for %1: %2</source>
        <translation>Schreiben der Metadaten für %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Wrote the metadata of %1 into the file; its sidecar %2 was left as it was, and other programs may show the sidecar&apos;s metadata instead</source>
        <translation>Die Metadaten von %1 wurden in die Datei geschrieben; die Begleitdatei %2 blieb unverändert, daher zeigen andere Programme möglicherweise stattdessen deren Metadaten an</translation>
    </message>
    <message>
        <source>Failed writing metadata for %1: not a file</source>
        <translation>Schreiben der Metadaten für %1 fehlgeschlagen: keine Datei</translation>
    </message>
    <message>
        <source>Failed writing metadata for %1: File not found</source>
        <translation>Schreiben der Metadaten für %1 fehlgeschlagen: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>The XMP of %1 held a property twice (%2), so ExifTool would not write into it; it was rewritten with the first of the two</source>
        <translation>Das XMP von %1 enthielt eine Eigenschaft doppelt (%2), daher hat ExifTool nicht hineingeschrieben; es wurde mit der ersten der beiden neu geschrieben</translation>
    </message>
    <message>
        <source>%1 for %2: the value was not stored as given</source>
        <translation>%1 für %2: Der Wert wurde nicht wie angegeben gespeichert</translation>
    </message>
    <message>
        <source>Failed clearing existing metadata for %1: %2</source>
        <translation>Löschen der vorhandenen Metadaten für %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Metadata clear verification failed for %1: %2</source>
        <translation>Überprüfung des Löschens der Metadaten für %1 fehlgeschlagen: %2</translation>
    </message>
    <message numerus="yes">
        <source>Metadata clear verification failed for %1. Still present: %2 (%n tag(s) remain).</source>
        <translation>
            <numerusform>Überprüfung des Löschens der Metadaten für %1 fehlgeschlagen. Noch vorhanden: %2 (%n Tag verbleibt).</numerusform>
            <numerusform>Überprüfung des Löschens der Metadaten für %1 fehlgeschlagen. Noch vorhanden: %2 (%n Tags verbleiben).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileSelection</name>
    <message>
        <source>No file dialog is available without a window.</source>
        <translation>Ohne Fenster ist kein Dateidialog verfügbar.</translation>
    </message>
</context>
<context>
    <name>Geo</name>
    <message>
        <source>%1 (recorded)</source>
        <extracomment>%1 is an offset from UTC (as +01:00) that the photo records</extracomment>
        <translation>%1 (aus dem Foto)</translation>
    </message>
    <message>
        <source>local, %1</source>
        <extracomment>The camera&apos;s time zone, when it has no name: %1 is its offset from UTC (as +01:00)</extracomment>
        <translation>lokal, %1</translation>
    </message>
</context>
<context>
    <name>Geotag</name>
    <message>
        <source>%1: %2 -&gt; %3 (%4 from a track point)</source>
        <extracomment>A dry run&apos;s line: %1 the file, %2 its time, %3 its new position, %4 a duration</extracomment>
        <translation>%1: %2 -&gt; %3 (%4 von einem Trackpunkt entfernt)</translation>
    </message>
    <message>
        <source>%1: keeps its own GPS %2</source>
        <translation>%1: behält die eigenen GPS-Daten %2</translation>
    </message>
    <message>
        <source>%1: %2 -&gt; not geotagged: %3</source>
        <extracomment>A dry run&apos;s line: %1 the file, %2 its time, %3 why it was not matched</extracomment>
        <translation>%1: %2 -&gt; nicht mit GPS-Daten versehen: %3</translation>
    </message>
    <message>
        <source>%1 was not geotagged: its time %2 is %3</source>
        <extracomment>%2 is a time (as 2024-03-31 00:30:00 UTC), %3 why it was not matched</extracomment>
        <translation>%1 wurde nicht mit GPS-Daten versehen: Die Aufnahmezeit %2 liegt %3</translation>
    </message>
</context>
<context>
    <name>GeotagDialog</name>
    <message>
        <source>GPS tracks</source>
        <translation>GPS-Tracks</translation>
    </message>
    <message>
        <source>%1 (%2 points)</source>
        <translation>%1 (%2 Punkte)</translation>
    </message>
    <message>
        <source>Each photo is placed where the track was at the time it was taken, in UTC: the offset the photo records, else its time in the camera&apos;s zone below, then the clock shift.</source>
        <translation>Jedes Foto wird dort platziert, wo der Track zu seiner Aufnahmezeit in UTC war: nach dem im Foto gespeicherten UTC-Versatz, sonst nach seiner Zeit in der unten gewählten Zeitzone der Kamera, dann um die Zeitverschiebung korrigiert.</translation>
    </message>
    <message>
        <source>Camera time zone</source>
        <translation>Kamera-Zeitzone</translation>
    </message>
    <message>
        <source>Farthest from a track point</source>
        <translation>Max. Abstand zum Trackpunkt</translation>
    </message>
    <message>
        <source>Farthest from a track point, in minutes</source>
        <translation>Max. Abstand zum Trackpunkt, in Minuten</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Replace the GPS that photos already have</source>
        <translation>Vorhandene GPS-Daten der Fotos ersetzen</translation>
    </message>
    <message>
        <source>Map of the track and the selected photos</source>
        <translation>Karte des Tracks und der ausgewählten Fotos</translation>
    </message>
    <message>
        <source>Add GPS track...</source>
        <translation>GPS-Track hinzufügen...</translation>
    </message>
    <message>
        <source>Stop Geotagging</source>
        <translation>Geotagging beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Select photos to see where the track puts them.</source>
        <translation>Fotos auswählen, um zu sehen, wo der Track sie platziert.</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n selected photo(s) are on the track.</source>
        <translation>
            <numerusform>Auf dem Track: %1 von %n ausgewählten Foto.</numerusform>
            <numerusform>Auf dem Track: %1 von %n ausgewählten Fotos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n keep their own GPS.</source>
        <translation>
            <numerusform> %n behält die eigenen GPS-Daten.</numerusform>
            <numerusform> %n behalten die eigenen GPS-Daten.</numerusform>
        </translation>
    </message>
    <message>
        <source> &quot;%1&quot; is no time zone: %2 is used.</source>
        <translation> „%1“ ist keine Zeitzone: %2 wird verwendet.</translation>
    </message>
</context>
<context>
    <name>GpsTrack</name>
    <message>
        <source>%1 s</source>
        <extracomment>A duration in seconds</extracomment>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <extracomment>A duration in minutes</extracomment>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <extracomment>A duration in hours and minutes</extracomment>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <extracomment>A duration in hours</extracomment>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 d %2 h</source>
        <extracomment>A duration in days and hours</extracomment>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>before the track (it starts %1, %2 later)</source>
        <extracomment>%1 is the track&apos;s first time (as 2024-03-31 00:30:00 UTC), %2 a duration</extracomment>
        <translation>vor dem Track (Beginn: %1, %2 später)</translation>
    </message>
    <message>
        <source>after the track (it ends %1, %2 earlier)</source>
        <extracomment>%1 is the track&apos;s last time (as 2024-03-31 00:30:00 UTC), %2 a duration</extracomment>
        <translation>nach dem Track (Ende: %1, %2 früher)</translation>
    </message>
    <message>
        <source>in a gap of the track (%1 from the nearest point)</source>
        <translation>in einer Lücke des Tracks (%1 vom nächsten Punkt entfernt)</translation>
    </message>
    <message>
        <source>the track has no points</source>
        <translation>der Track hat keine Punkte</translation>
    </message>
</context>
<context>
    <name>ImportExport</name>
    <message>
        <source>%1 is not valid JSON: %2</source>
        <translation>%1 ist kein gültiges JSON: %2</translation>
    </message>
    <message>
        <source>%1 does not hold a JSON object</source>
        <translation>%1 enthält kein JSON-Objekt</translation>
    </message>
    <message>
        <source>%1 is too large to import (the limit is %2 MB)</source>
        <translation>%1 ist zu groß für den Import (Grenze: %2 MB)</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Could not build the archive: %1</source>
        <translation>Archiv konnte nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>short read</source>
        <translation>unvollständig gelesen</translation>
    </message>
    <message>
        <source>File dialogs are not available</source>
        <translation>Dateidialoge sind nicht verfügbar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>%1 is not a ZIP archive</source>
        <translation>%1 ist kein ZIP-Archiv</translation>
    </message>
    <message>
        <source>%1 is not a readable ZIP archive: %2</source>
        <translation>%1 ist kein lesbares ZIP-Archiv: %2</translation>
    </message>
</context>
<context>
    <name>ImportIndex</name>
    <message>
        <source>Cannot lock the import index: %1</source>
        <translation>Importindex kann nicht gesperrt werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>Skipped %n line(s) of %1 that cannot be read (line %2)</source>
        <translation>
            <numerusform>%n nicht lesbare Zeile von %1 übersprungen (Zeile %2)</numerusform>
            <numerusform>%n nicht lesbare Zeilen von %1 übersprungen (Zeile %2)</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>LibraryCards</name>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove favorite</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Mark favorite</source>
        <translation>Als Favorit markieren</translation>
    </message>
    <message>
        <source>More actions</source>
        <translation>Weitere Aktionen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Set as Default</source>
        <translation>Als Standard festlegen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message numerus="yes">
        <source>%n metadata field(s)</source>
        <translation>
            <numerusform>%n Metadatenfeld</numerusform>
            <numerusform>%n Metadatenfelder</numerusform>
        </translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>No fields yet</source>
        <translation>Noch keine Felder</translation>
    </message>
    <message>
        <source>Folders: %1</source>
        <translation>Ordner: %1</translation>
    </message>
</context>
<context>
    <name>LibraryCatalogController</name>
    <message>
        <source>Failed to preload data: %1</source>
        <translation>Daten konnten nicht vorab geladen werden: %1</translation>
    </message>
</context>
<context>
    <name>LibraryController</name>
    <message>
        <source>Failed to load conventions: %1</source>
        <translation>Benennungsschemata konnten nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>Failed to load templates: %1</source>
        <translation>Vorlagen konnten nicht geladen werden: %1</translation>
    </message>
</context>
<context>
    <name>LibraryStorage</name>
    <message>
        <source>Could not create folder %1: %2</source>
        <translation>Ordner %1 konnte nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>Could not create folder %1: a file is in the way</source>
        <translation>Ordner %1 konnte nicht erstellt werden: Dort liegt bereits eine Datei</translation>
    </message>
    <message>
        <source>Could not delete %1: %2</source>
        <translation>%1 konnte nicht gelöscht werden: %2</translation>
    </message>
    <message>
        <source>Could not list %1: %2</source>
        <translation>%1 konnte nicht aufgelistet werden: %2</translation>
    </message>
    <message>
        <source>No documents folder is known</source>
        <translation>Kein Dokumentenordner bekannt</translation>
    </message>
    <message>
        <source>Folder is outside the library: %1</source>
        <translation>Ordner liegt außerhalb der Bibliothek: %1</translation>
    </message>
    <message>
        <source>Not an item of the library: %1</source>
        <translation>Kein Element der Bibliothek: %1</translation>
    </message>
</context>
<context>
    <name>MainColumn</name>
    <message>
        <source>Photos and their workflow</source>
        <translation>Fotos und ihr Ablauf</translation>
    </message>
    <message>
        <source>Drop photos or folders here to add them</source>
        <translation>Fotos oder Ordner hier ablegen, um sie hinzuzufügen</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start with photos</source>
        <translation>Mit Fotos beginnen</translation>
    </message>
    <message>
        <source>Drag images into this window or pick them from your file manager.</source>
        <translation>Bilder in dieses Fenster ziehen oder im Dateimanager auswählen.</translation>
    </message>
    <message>
        <source>Pick Photos</source>
        <translation>Fotos auswählen</translation>
    </message>
    <message>
        <source>Add Folder With Subfolders</source>
        <translation>Ordner mit Unterordnern hinzufügen</translation>
    </message>
    <message>
        <source>Import from a card</source>
        <translation>Von Karte importieren</translation>
    </message>
    <message>
        <source>Drop photos to import</source>
        <translation>Fotos zum Importieren ablegen</translation>
    </message>
    <message>
        <source>Import from %1</source>
        <translation>Von %1 importieren</translation>
    </message>
    <message>
        <source>Add the photos and videos of %1, with its subfolders</source>
        <translation>Fotos und Videos von %1 samt Unterordnern hinzufügen</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Something needs attention. Full details are saved in Settings.</source>
        <translation>Etwas erfordert Aufmerksamkeit. Alle Details sind in den Einstellungen gespeichert.</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Select photos, a metadata template, and a naming convention first.</source>
        <translation>Zuerst Fotos, eine Metadatenvorlage und ein Benennungsschema auswählen.</translation>
    </message>
    <message>
        <source>Copy to folder</source>
        <translation>In Ordner kopieren</translation>
    </message>
    <message>
        <source>Also back up to</source>
        <translation>Zusätzlich sichern nach</translation>
    </message>
    <message>
        <source>The backup must be another folder than %1.</source>
        <translation>Die Sicherung muss in einem anderen Ordner als %1 liegen.</translation>
    </message>
    <message>
        <source>Finishing the photo under way...</source>
        <translation>Aktuelles Foto wird noch abgeschlossen...</translation>
    </message>
    <message>
        <source>Each copy is also made in %1, read back and compared there on its own.</source>
        <translation>Jede Kopie wird zusätzlich in %1 angelegt und dort eigenständig zurückgelesen und verglichen.</translation>
    </message>
    <message>
        <source>Replace all metadata: the titles, descriptions, keywords, creators and rights in the photos are cleared before the template is written. Capture times, camera and exposure data, GPS and other programs&apos; edits are kept. Undo puts back what was cleared.</source>
        <translation>Alle Metadaten ersetzen: Titel, Beschreibungen, Stichwörter, Urheber und Rechte in den Fotos werden gelöscht, bevor die Vorlage geschrieben wird. Aufnahmezeiten, Kamera- und Belichtungsdaten, GPS-Daten und Bearbeitungen anderer Programme bleiben erhalten. Rückgängig machen stellt das Gelöschte wieder her.</translation>
    </message>
    <message>
        <source>Replace all metadata: the copies keep none of the titles, descriptions, keywords, creators and rights of the photos, only the template&apos;s. Capture times, camera and exposure data, GPS and other programs&apos; edits are kept.</source>
        <translation>Alle Metadaten ersetzen: Die Kopien übernehmen keine Titel, Beschreibungen, Stichwörter, Urheber und Rechte der Fotos, nur die der Vorlage. Aufnahmezeiten, Kamera- und Belichtungsdaten, GPS-Daten und Bearbeitungen anderer Programme bleiben erhalten.</translation>
    </message>
    <message>
        <source>Capture times are shifted by %1; the dates in the photos are corrected too.</source>
        <translation>Aufnahmezeiten werden um %1 verschoben; die Datumsangaben in den Fotos werden ebenfalls korrigiert.</translation>
    </message>
    <message>
        <source>Capture times are shifted by %1; the dates in the photos stay as they are.</source>
        <translation>Aufnahmezeiten werden um %1 verschoben; die Datumsangaben in den Fotos bleiben unverändert.</translation>
    </message>
    <message>
        <source>%1 gets %2.</source>
        <translation>%1 erhält %2.</translation>
    </message>
    <message>
        <source>Waiting for another apply in %1...</source>
        <translation>Warten auf einen anderen Durchlauf in %1...</translation>
    </message>
    <message>
        <source>Apply failed: %1</source>
        <translation>Durchlauf fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>%1 of %2: %3, %4</source>
        <translation>%1 von %2: %3, %4</translation>
    </message>
    <message>
        <source>Cancelled. </source>
        <translation>Abgebrochen. </translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>See the list</source>
        <translation>Liste anzeigen</translation>
    </message>
    <message>
        <source>The card</source>
        <translation>Die Speicherkarte</translation>
    </message>
    <message numerus="yes">
        <source>Completed with %n warning(s).</source>
        <translation>
            <numerusform>Mit %n Warnung abgeschlossen.</numerusform>
            <numerusform>Mit %n Warnungen abgeschlossen.</numerusform>
        </translation>
    </message>
    <message>
        <source>View</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Completed with warning(s). Details are saved in Settings.</source>
        <translation>Mit Warnung(en) abgeschlossen. Details sind in den Einstellungen gespeichert.</translation>
    </message>
    <message>
        <source>Resize rename preview</source>
        <translation>Größe der Umbenennungsvorschau ändern</translation>
    </message>
    <message>
        <source>Drag to give the photos or the rename preview more room</source>
        <translation>Ziehen, um den Fotos oder der Umbenennungsvorschau mehr Platz zu geben</translation>
    </message>
    <message>
        <source>Pick Photos</source>
        <translation>Fotos auswählen</translation>
    </message>
    <message>
        <source>Select all photos</source>
        <translation>Alle Fotos auswählen</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Remove selected photos</source>
        <translation>Ausgewählte Fotos entfernen</translation>
    </message>
    <message>
        <source>Add Folder With Subfolders</source>
        <translation>Ordner mit Unterordnern hinzufügen</translation>
    </message>
    <message>
        <source>Import from a card</source>
        <translation>Von Karte importieren</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Grid size</source>
        <translation>Rastergröße</translation>
    </message>
    <message>
        <source>Add Folder With Subfolders...</source>
        <translation>Ordner mit Unterordnern hinzufügen...</translation>
    </message>
    <message>
        <source>Import from %1</source>
        <translation>Von %1 importieren</translation>
    </message>
    <message>
        <source>Add the photos and videos of %1, with its subfolders</source>
        <translation>Fotos und Videos von %1 samt Unterordnern hinzufügen</translation>
    </message>
    <message>
        <source>Add GPS track</source>
        <translation>GPS-Track hinzufügen</translation>
    </message>
    <message>
        <source>%1 selected · %2 total</source>
        <translation>%1 ausgewählt · %2 insgesamt</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>%1 files that are not photos or videos stay on the card</source>
        <translation>%1 Dateien, die keine Fotos oder Videos sind, bleiben auf der Speicherkarte</translation>
    </message>
    <message>
        <source>No photos or videos were found there.</source>
        <translation>Dort wurden keine Fotos oder Videos gefunden.</translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Nothing to show yet</source>
        <translation>Noch nichts anzuzeigen</translation>
    </message>
    <message numerus="yes">
        <source>Shows a GPS track of %n points.</source>
        <translation>
            <numerusform>Zeigt einen GPS-Track mit %n Punkt.</numerusform>
            <numerusform>Zeigt einen GPS-Track mit %n Punkten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) placed.</source>
        <translation>
            <numerusform>%n Foto platziert.</numerusform>
            <numerusform>%n Fotos platziert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) not on the track.</source>
        <translation>
            <numerusform>%n Foto nicht auf dem Track.</numerusform>
            <numerusform>%n Fotos nicht auf dem Track.</numerusform>
        </translation>
    </message>
    <message>
        <source>Plus and minus zoom, the arrow keys move, Home fits it again.</source>
        <translation>Plus und Minus zoomen, die Pfeiltasten verschieben, Pos1 passt die Ansicht wieder ein.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MetadataPanel</name>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Lens</source>
        <translation>Objektiv</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Creator</source>
        <translation>Urheber</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Stichwörter</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Hover or select a photo to view full metadata.</source>
        <translation>Zeiger über ein Foto bewegen oder eines auswählen, um alle Metadaten zu sehen.</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Metadaten</translation>
    </message>
    <message>
        <source>All metadata</source>
        <translation>Alle Metadaten</translation>
    </message>
    <message>
        <source>Where the photo was taken</source>
        <translation>Aufnahmeort des Fotos</translation>
    </message>
    <message>
        <source>With &quot;%1&quot;</source>
        <translation>Mit „%1“</translation>
    </message>
    <message>
        <source>&lt;i&gt;Preserve existing&lt;/i&gt;</source>
        <translation>&lt;i&gt;Vorhandenes beibehalten&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Values of &quot;%1&quot; for this photo</source>
        <translation>Werte von „%1“ für dieses Foto</translation>
    </message>
    <message>
        <source>{metadata:%1} finds nothing</source>
        <extracomment>Do not translate {metadata:%1}</extracomment>
        <translation>{metadata:%1} findet nichts</translation>
    </message>
    <message>
        <source>{metadata:%1} reads %2</source>
        <extracomment>Do not translate {metadata:%1}</extracomment>
        <translation>{metadata:%1} ergibt %2</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
    <message>
        <source>No metadata found.</source>
        <translation>Keine Metadaten gefunden.</translation>
    </message>
    <message>
        <source>%1 tags</source>
        <translation>%1 Tags</translation>
    </message>
</context>
<context>
    <name>MetadataTemplateEditorDialog</name>
    <message>
        <source>Common</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>IPTC Core and Extension</source>
        <translation>IPTC Core und Extension</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Edit Metadata Template</source>
        <translation>Metadatenvorlage bearbeiten</translation>
    </message>
    <message>
        <source>Create Metadata Template</source>
        <translation>Metadatenvorlage erstellen</translation>
    </message>
    <message>
        <source>Template name</source>
        <translation>Vorlagenname</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>Fill City, State, Country from GPS</source>
        <translation>Stadt, Bundesland, Land aus GPS füllen</translation>
    </message>
    <message>
        <source>City, State, Country and Country code of each photo from the town nearest its GPS</source>
        <translation>Stadt, Bundesland, Land und Ländercode jedes Fotos nach dem Ort, der seiner GPS-Position am nächsten liegt</translation>
    </message>
    <message>
        <source>%1 value</source>
        <translation>Wert für %1</translation>
    </message>
    <message>
        <source>Template preview</source>
        <translation>Vorlagenvorschau</translation>
    </message>
    <message>
        <source>Blank values preserve existing metadata during apply.</source>
        <translation>Leere Werte behalten beim Anwenden die vorhandenen Metadaten bei.</translation>
    </message>
    <message>
        <source>Choose fields to build this template.</source>
        <translation>Felder auswählen, um diese Vorlage zusammenzustellen.</translation>
    </message>
    <message>
        <source>Save Template</source>
        <translation>Vorlage speichern</translation>
    </message>
    <message>
        <source>Name before the apply</source>
        <translation>Name vor dem Durchlauf</translation>
    </message>
    <message>
        <source>Name after the apply</source>
        <translation>Name nach dem Durchlauf</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Sequence number</source>
        <translation>Laufnummer</translation>
    </message>
    <message>
        <source>Sequence number, 3 digits (any width)</source>
        <translation>Laufnummer, 3-stellig (Stellenzahl beliebig)</translation>
    </message>
    <message>
        <source>Year taken</source>
        <translation>Aufnahmejahr</translation>
    </message>
    <message>
        <source>Month taken</source>
        <translation>Aufnahmemonat</translation>
    </message>
    <message>
        <source>Day taken</source>
        <translation>Aufnahmetag</translation>
    </message>
    <message>
        <source>Hour taken</source>
        <translation>Aufnahmestunde</translation>
    </message>
    <message>
        <source>Minute taken</source>
        <translation>Aufnahmeminute</translation>
    </message>
    <message>
        <source>Second taken</source>
        <translation>Aufnahmesekunde</translation>
    </message>
    <message>
        <source>Year applied</source>
        <translation>Jahr des Durchlaufs</translation>
    </message>
    <message>
        <source>Month applied</source>
        <translation>Monat des Durchlaufs</translation>
    </message>
    <message>
        <source>Day applied</source>
        <translation>Tag des Durchlaufs</translation>
    </message>
    <message>
        <source>Hour applied</source>
        <translation>Stunde des Durchlaufs</translation>
    </message>
    <message>
        <source>Minute applied</source>
        <translation>Minute des Durchlaufs</translation>
    </message>
    <message>
        <source>Second applied</source>
        <translation>Sekunde des Durchlaufs</translation>
    </message>
    <message>
        <source>Town where it was taken (from its GPS)</source>
        <translation>Stadt der Aufnahme (aus den GPS-Daten)</translation>
    </message>
    <message>
        <source>Region where it was taken</source>
        <translation>Region der Aufnahme</translation>
    </message>
    <message>
        <source>Country where it was taken</source>
        <translation>Land der Aufnahme</translation>
    </message>
    <message>
        <source>Country code where it was taken</source>
        <translation>Ländercode der Aufnahme</translation>
    </message>
    <message>
        <source>A value of the photo&apos;s metadata</source>
        <translation>Ein Wert aus den Metadaten des Fotos</translation>
    </message>
    <message>
        <source>Insert a token: the value is filled in for each photo</source>
        <translation>Platzhalter einfügen: Der Wert wird für jedes Foto eingesetzt</translation>
    </message>
    <message>
        <source>Insert token into %1</source>
        <translation>Platzhalter in %1 einfügen</translation>
    </message>
    <message>
        <source>Tokens</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Preserve existing</source>
        <translation>Vorhandenes beibehalten</translation>
    </message>
    <message>
        <source>Discard this new metadata template?</source>
        <translation>Diese neue Metadatenvorlage verwerfen?</translation>
    </message>
    <message numerus="yes">
        <source>%n field(s) will be written.</source>
        <translation>
            <numerusform>%n Feld wird geschrieben.</numerusform>
            <numerusform>%n Felder werden geschrieben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n selected</source>
        <translation>
            <numerusform>%n ausgewählt</numerusform>
            <numerusform>%n ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter a template name before saving.</source>
        <translation>Vor dem Speichern einen Vorlagennamen eingeben.</translation>
    </message>
</context>
<context>
    <name>NoticeHost</name>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>PhotoBrowserController</name>
    <message>
        <source>Failed to read metadata for %1: %2</source>
        <translation>Metadaten für %1 konnten nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Could not open photo picker: %1</source>
        <translation>Fotoauswahl konnte nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>PhotoDelegate</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Preview unavailable</source>
        <translation>Vorschau nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Preview unavailable</source>
        <translation>Vorschau nicht verfügbar</translation>
    </message>
    <message>
        <source>selected</source>
        <extracomment>A photo&apos;s state, read after its name</extracomment>
        <translation>ausgewählt</translation>
    </message>
</context>
<context>
    <name>PhotoListView</name>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>%1 crashed</source>
        <translation>%1 ist abgestürzt</translation>
    </message>
    <message>
        <source>Asset not found: %1</source>
        <translation>Ressource nicht gefunden: %1</translation>
    </message>
</context>
<context>
    <name>RenamePattern</name>
    <message>
        <source>a token inside a {metadata:KEY|...} fallback cannot hold another token</source>
        <extracomment>Keep {metadata:KEY|...} as it is</extracomment>
        <translation>der Ersatztext eines Platzhalters {metadata:KEY|...} darf keinen weiteren Platzhalter enthalten</translation>
    </message>
    <message>
        <source>a folder pattern is relative: it may not start with &quot;%1&quot;</source>
        <translation>ein Ordnermuster ist relativ: Es darf nicht mit „%1“ beginnen</translation>
    </message>
    <message>
        <source>a folder pattern may not hold a &quot;.&quot; or &quot;..&quot; level</source>
        <translation>ein Ordnermuster darf keine Ebene „.“ oder „..“ enthalten</translation>
    </message>
</context>
<context>
    <name>RenamePreviewPanel</name>
    <message>
        <source>Rename Preview</source>
        <translation>Umbenennungsvorschau</translation>
    </message>
    <message>
        <source>No selected photos yet.</source>
        <translation>Noch keine Fotos ausgewählt.</translation>
    </message>
    <message>
        <source>Rename preview rows</source>
        <translation>Zeilen der Umbenennungsvorschau</translation>
    </message>
    <message>
        <source>Select photos to preview names</source>
        <translation>Fotos auswählen, um eine Vorschau der Namen zu sehen</translation>
    </message>
    <message>
        <source>%1 selected · choose a naming convention</source>
        <translation>%1 ausgewählt · Benennungsschema wählen</translation>
    </message>
    <message>
        <source>%1 selected · %2</source>
        <translation>%1 ausgewählt · %2</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message numerus="yes">
        <source>+ %n more file(s)</source>
        <translation>
            <numerusform>+ %n weitere Datei</numerusform>
            <numerusform>+ %n weitere Dateien</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenameRuleEditorDialog</name>
    <message>
        <source>Edit Rename Rule</source>
        <translation>Umbenennungsregel bearbeiten</translation>
    </message>
    <message>
        <source>Create Rename Rule</source>
        <translation>Umbenennungsregel erstellen</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Regel</translation>
    </message>
    <message>
        <source>Rule name</source>
        <translation>Regelname</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Example: {year}-{month}-{day}_{sequence:3}_{metadata:author}</source>
        <extracomment>Do not translate the tokens in braces</extracomment>
        <translation>Beispiel: {year}-{month}-{day}_{sequence:3}_{metadata:author}</translation>
    </message>
    <message>
        <source>Folder pattern (optional)</source>
        <translation>Ordnermuster (optional)</translation>
    </message>
    <message>
        <source>Folder pattern</source>
        <translation>Ordnermuster</translation>
    </message>
    <message>
        <source>Sorts the photos into folders, one level per /: below the folder they are copied into, or below their own folder.</source>
        <translation>Sortiert die Fotos in Ordner, eine Ebene je /: unterhalb des Ordners, in den sie kopiert werden, oder unterhalb ihres eigenen Ordners.</translation>
    </message>
    <message>
        <source>Date tokens</source>
        <translation>Datums-Platzhalter</translation>
    </message>
    <message>
        <source>When applied: the date and time of the apply.</source>
        <translation>Beim Anwenden: Datum und Uhrzeit des Durchlaufs.</translation>
    </message>
    <message>
        <source>Taken tokens</source>
        <translation>Aufnahme-Platzhalter</translation>
    </message>
    <message>
        <source>When taken: each photo&apos;s capture time (its DateTimeOriginal, else its CreateDate, else its file time); the photos of a RAW+JPEG shot take the RAW&apos;s.</source>
        <translation>Bei der Aufnahme: die Aufnahmezeit jedes Fotos (DateTimeOriginal, sonst CreateDate, sonst die Dateizeit); die Fotos einer Aufnahme (RAW+JPEG) übernehmen die der RAW-Datei.</translation>
    </message>
    <message>
        <source>Sequence tokens</source>
        <translation>Laufnummer-Platzhalter</translation>
    </message>
    <message>
        <source>Place tokens</source>
        <translation>Orts-Platzhalter</translation>
    </message>
    <message>
        <source>Where taken: the town nearest each photo&apos;s GPS (its own, or the GPS track&apos;s), its region and country; {place:city|text} gives the text for a photo without GPS.</source>
        <translation>Aufnahmeort: die Stadt, die der GPS-Position jedes Fotos am nächsten liegt (aus dem Foto oder aus dem GPS-Track), mit Region und Land; {place:city|text} liefert den Text für ein Foto ohne GPS.</translation>
    </message>
    <message>
        <source>Metadata tokens</source>
        <translation>Metadaten-Platzhalter</translation>
    </message>
    <message>
        <source>A value of the photo&apos;s metadata; {metadata:key|text} gives the text when the photo has none.</source>
        <translation>Ein Wert aus den Metadaten des Fotos; {metadata:key|text} liefert den Text, wenn das Foto keinen hat.</translation>
    </message>
    <message>
        <source>Insert %1</source>
        <translation>%1 einfügen</translation>
    </message>
    <message>
        <source>Live preview</source>
        <translation>Live-Vorschau</translation>
    </message>
    <message>
        <source>Save Rule</source>
        <translation>Regel speichern</translation>
    </message>
    <message>
        <source>Discard this new rename rule?</source>
        <translation>Diese neue Umbenennungsregel verwerfen?</translation>
    </message>
    <message>
        <source>Pattern cannot be empty.</source>
        <translation>Das Muster darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Add a sequence token to avoid duplicate filenames.</source>
        <translation>Einen Laufnummer-Platzhalter hinzufügen, um doppelte Dateinamen zu vermeiden.</translation>
    </message>
    <message>
        <source>Static text contains unsafe filename characters.</source>
        <translation>Der feste Text enthält Zeichen, die in Dateinamen unsicher sind.</translation>
    </message>
    <message>
        <source>Line breaks, tabs and other control characters cannot be part of a file name.</source>
        <translation>Zeilenumbrüche, Tabulatoren und andere Steuerzeichen dürfen nicht Teil eines Dateinamens sein.</translation>
    </message>
    <message>
        <source>Preview contains duplicate output names.</source>
        <translation>Die Vorschau enthält doppelte Zielnamen.</translation>
    </message>
    <message>
        <source>{metadata:%1} finds nothing in the samples</source>
        <translation>{metadata:%1} findet in den Beispielen nichts</translation>
    </message>
    <message>
        <source>{metadata:%1} reads %2 in the samples</source>
        <translation>{metadata:%1} ergibt in den Beispielen %2</translation>
    </message>
    <message>
        <source>Enter a rename rule name before saving.</source>
        <translation>Vor dem Speichern einen Namen für die Umbenennungsregel eingeben.</translation>
    </message>
    <message>
        <source>Enter a naming pattern before saving.</source>
        <translation>Vor dem Speichern ein Benennungsmuster eingeben.</translation>
    </message>
</context>
<context>
    <name>RenameRun</name>
    <message>
        <source>Skipped %1: it is a symbolic link, which is never written through; the file it leads to was left alone</source>
        <translation>%1 übersprungen: Es ist ein symbolischer Link, durch den nie geschrieben wird; die Datei, auf die er verweist, blieb unberührt</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Rename failed for %1</source>
        <translation>Umbenennen von %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>the shot keeps its names</source>
        <translation>die Aufnahme behält ihre Namen</translation>
    </message>
    <message>
        <source>Rename failed for %1: the folder %2 could not be made: %3</source>
        <translation>Umbenennen von %1 fehlgeschlagen: Der Ordner %2 konnte nicht angelegt werden: %3</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1. %2 keeps its name.</source>
        <translation>Das Protokoll zum Rückgängigmachen konnte nicht geschrieben werden: %1. %2 behält den Namen.</translation>
    </message>
</context>
<context>
    <name>RootScaffold</name>
    <message>
        <source>Main</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Workflows</source>
        <translation>Abläufe</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Open documentation</source>
        <translation>Dokumentation öffnen</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Workflow defaults</source>
        <translation>Standards für Abläufe</translation>
    </message>
    <message>
        <source>Default template</source>
        <translation>Standardvorlage</translation>
    </message>
    <message>
        <source>Default naming convention</source>
        <translation>Standard-Benennungsschema</translation>
    </message>
    <message>
        <source>Metadata write mode</source>
        <translation>Schreibmodus für Metadaten</translation>
    </message>
    <message>
        <source>Replace all metadata</source>
        <translation>Alle Metadaten ersetzen</translation>
    </message>
    <message>
        <source>Merge &amp; overwrite</source>
        <translation>Zusammenführen &amp; überschreiben</translation>
    </message>
    <message>
        <source>Replace all clears what describes a photo before the template is written: title, description, keywords, creator, rights, rating, label, location and the other IPTC fields, in files and sidecars alike. What the camera recorded stays (capture time, exposure, maker notes, GPS), and so do the colour profile, the orientation and other programs&apos; develop settings. Undo puts back what it clears.</source>
        <translation>„Alle Metadaten ersetzen“ entfernt vor dem Schreiben der Vorlage alles, was ein Foto beschreibt: Titel, Beschreibung, Stichwörter, Urheber, Rechte, Bewertung, Farbmarkierung, Ort und die übrigen IPTC-Felder, in Dateien wie in Begleitdateien. Was die Kamera aufgezeichnet hat, bleibt erhalten (Aufnahmezeit, Belichtung, Herstellerdaten, GPS), ebenso das Farbprofil, die Ausrichtung und die Entwicklungseinstellungen anderer Programme. Beim Rückgängigmachen wird das Entfernte wiederhergestellt.</translation>
    </message>
    <message>
        <source>RAW metadata</source>
        <translation>RAW-Metadaten</translation>
    </message>
    <message>
        <source>XMP sidecar</source>
        <translation>XMP-Begleitdatei</translation>
    </message>
    <message>
        <source>Inside the RAW file</source>
        <translation>In der RAW-Datei</translation>
    </message>
    <message>
        <source>Sidecar name</source>
        <translation>Name der Begleitdatei</translation>
    </message>
    <message>
        <source>The name a new sidecar gets. A sidecar that exists under either name is the one written.</source>
        <translation>Der Name, den eine neue Begleitdatei erhält. Ist bereits eine Begleitdatei unter einem der beiden Namen vorhanden, wird in diese geschrieben.</translation>
    </message>
    <message>
        <source>Video times</source>
        <translation>Videozeiten</translation>
    </message>
    <message>
        <source>UTC, shown in this computer&apos;s time zone (phones)</source>
        <translation>UTC, angezeigt in der Zeitzone dieses Computers (Smartphones)</translation>
    </message>
    <message>
        <source>The camera&apos;s local time</source>
        <translation>Ortszeit der Kamera</translation>
    </message>
    <message>
        <source>How the QuickTime times of MOV and MP4 videos are read: UTC by the format&apos;s rule, as phones write them, or the local time many cameras write instead.</source>
        <translation>Wie die QuickTime-Zeiten von MOV- und MP4-Videos gelesen werden: als UTC nach der Regel des Formats, wie Smartphones sie schreiben, oder als Ortszeit, die viele Kameras stattdessen schreiben.</translation>
    </message>
    <message>
        <source>Keep RAW+JPEG pairs together</source>
        <translation>RAW+JPEG-Paare zusammenhalten</translation>
    </message>
    <message>
        <source>Photos of one shot (IMG_0001.CR2 and IMG_0001.JPG) get one name and number.</source>
        <translation>Fotos einer Aufnahme (IMG_0001.CR2 und IMG_0001.JPG) erhalten denselben Namen und dieselbe Nummer.</translation>
    </message>
    <message>
        <source>Photo browser</source>
        <translation>Fotoübersicht</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Grid thumbnail size</source>
        <translation>Miniaturgröße im Raster</translation>
    </message>
    <message>
        <source>Safety &amp; errors</source>
        <translation>Sicherheit &amp; Fehler</translation>
    </message>
    <message>
        <source>Show Apply confirmation</source>
        <translation>Vor dem Anwenden bestätigen</translation>
    </message>
    <message>
        <source>Warn before changing files, names, and metadata.</source>
        <translation>Warnen, bevor Dateien, Namen und Metadaten geändert werden.</translation>
    </message>
    <message>
        <source>Show full errors immediately</source>
        <translation>Fehlerdetails sofort anzeigen</translation>
    </message>
    <message>
        <source>Default off. Quietly flags errors and saves details here.</source>
        <translation>Standardmäßig aus. Fehler werden unauffällig markiert und die Details hier gespeichert.</translation>
    </message>
    <message>
        <source>Undo Last Apply</source>
        <translation>Letzten Durchlauf rückgängig machen</translation>
    </message>
    <message>
        <source>The app keeps the last 20.</source>
        <translation>Die letzten 20 werden aufbewahrt.</translation>
    </message>
    <message>
        <source>No errors logged yet.</source>
        <translation>Noch keine Fehler protokolliert.</translation>
    </message>
    <message>
        <source>Error log</source>
        <translation>Fehlerprotokoll</translation>
    </message>
    <message>
        <source>Copy Error Log</source>
        <translation>Fehlerprotokoll kopieren</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>Protokoll leeren</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>%1 ändern</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <source>Theme preset</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>System theme</source>
        <translation>Systemdesign</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Helles Design</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Dunkles Design</translation>
    </message>
    <message>
        <source>Navy blue theme</source>
        <translation>Marineblaues Design</translation>
    </message>
    <message>
        <source>Charcoal gray theme</source>
        <translation>Anthrazitgraues Design</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Metadata is read and written by ExifTool (Phil Harvey). Place names: GeoNames (geonames.org), CC BY 4.0. Map outlines: Natural Earth, public domain.</source>
        <translation>Metadaten werden von ExifTool (Phil Harvey) gelesen und geschrieben. Ortsnamen: GeoNames (geonames.org), CC BY 4.0. Kartenumrisse: Natural Earth, gemeinfrei.</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Copy Bug Details</source>
        <translation>Bug-Details kopieren</translation>
    </message>
    <message>
        <source>Report Issue</source>
        <translation>Problem melden</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Grid thumbnail size: %1</source>
        <translation>Miniaturgröße im Raster: %1</translation>
    </message>
    <message numerus="yes">
        <source>Last %n error(s)</source>
        <translation>
            <numerusform>Letzter Fehler (%n)</numerusform>
            <numerusform>Letzte Fehler (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Error log copied to clipboard.</source>
        <translation>Fehlerprotokoll in die Zwischenablage kopiert.</translation>
    </message>
    <message>
        <source>Bug report details copied to clipboard.</source>
        <translation>Bug-Details für den Fehlerbericht in die Zwischenablage kopiert.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>The language of the window and the command line, from the next start</source>
        <translation>Sprache des Fensters und der Befehlszeile, ab dem nächsten Start</translation>
    </message>
    <message>
        <source>A new language applies at the next start.</source>
        <translation>Eine neue Sprache gilt ab dem nächsten Start.</translation>
    </message>
</context>
<context>
    <name>ShortcutCaptureDialog</name>
    <message>
        <source>Set %1 Shortcut</source>
        <translation>Tastenkürzel für %1 festlegen</translation>
    </message>
    <message>
        <source>Press the key combination you want to use.</source>
        <translation>Drücken Sie die gewünschte Tastenkombination.</translation>
    </message>
    <message>
        <source>Waiting for shortcut…</source>
        <translation>Warten auf Tastenkürzel…</translation>
    </message>
    <message>
        <source>Esc cancels. Shortcuts work in the Main pictures section.</source>
        <translation>Esc bricht ab. Tastenkürzel gelten im Fotobereich von „Start“.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Ausgewählte löschen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Pick Photos</source>
        <translation>Fotos auswählen</translation>
    </message>
    <message>
        <source>Key</source>
        <extracomment>A key that has no name of its own, after the modifiers held with it (&quot;Ctrl+Key&quot;)</extracomment>
        <translation>Taste</translation>
    </message>
</context>
<context>
    <name>ShotNames</name>
    <message>
        <source>no &quot;%1&quot; in the metadata of %2; {metadata:%1} was left empty</source>
        <extracomment>Keep {metadata:%1} as it is</extracomment>
        <translation>„%1“ fehlt in den Metadaten von %2; {metadata:%1} blieb leer</translation>
    </message>
    <message>
        <source>%1 has no GPS position, or no town within 50 km of it; its {place:...} tokens were left empty</source>
        <extracomment>Keep {place:...} as it is</extracomment>
        <translation>%1 hat keine GPS-Position oder keinen Ort im Umkreis von 50 km; die zugehörigen {place:...}-Platzhalter blieben leer</translation>
    </message>
    <message>
        <source>the template&apos;s %1</source>
        <extracomment>%1 is a field of the template, as XMP.Creator</extracomment>
        <translation>%1 der Vorlage</translation>
    </message>
</context>
<context>
    <name>ShotPlacement</name>
    <message>
        <source>%1 could not be put back and is now %2 (%3)</source>
        <translation>%1 konnte nicht wiederhergestellt werden und ist jetzt %2 (%3)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>%1 is how the failure starts (&quot;Rename failed for IMG_1.CR2&quot;), %2 why</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: %2 could not be moved to %3: %4; %5</source>
        <translation>%1: %2 konnte nicht nach %3 verschoben werden: %4; %5</translation>
    </message>
    <message>
        <source>the name was taken meanwhile</source>
        <translation>der Name ist inzwischen belegt</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>skipped: %1 (no such file)</source>
        <translation>übersprungen: %1 (Datei nicht vorhanden)</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Nicht gefunden: %1</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Joins the items of a list but the last: &quot;a, b&quot; of &quot;a, b and c&quot;</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>Joins the last item of a list: &quot;a and b&quot;, &quot;a, b and c&quot;</extracomment>
        <translation>%1 und %2</translation>
    </message>
</context>
<context>
    <name>TrackLoader</name>
    <message>
        <source>No GPS track file %1</source>
        <translation>GPS-Track-Datei %1 nicht vorhanden</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder: %1</source>
        <translation>Temporärer Ordner kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>ExifTool could not read the GPS tracks: %1</source>
        <translation>ExifTool konnte die GPS-Tracks nicht lesen: %1</translation>
    </message>
    <message>
        <source>it cannot be opened</source>
        <translation>die Datei lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>it holds no track points ExifTool can read</source>
        <translation>die Datei enthält keine Trackpunkte, die ExifTool lesen kann</translation>
    </message>
    <message>
        <source>it is not a track ExifTool can read</source>
        <translation>die Datei ist kein Track, den ExifTool lesen kann</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>No GPS points could be read from %1: %2</source>
        <translation>Aus %1 konnten keine GPS-Punkte gelesen werden: %2</translation>
    </message>
    <message>
        <source>No GPS points could be read from %1</source>
        <translation>Aus %1 konnten keine GPS-Punkte gelesen werden</translation>
    </message>
</context>
<context>
    <name>UndoData</name>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot read %1 to keep it for undo</source>
        <translation>%1 kann nicht gelesen und daher nicht für das Rückgängigmachen aufbewahrt werden</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot read %1 to keep it for undo: %2</source>
        <translation>%1 kann nicht gelesen und daher nicht für das Rückgängigmachen aufbewahrt werden: %2</translation>
    </message>
    <message>
        <source>%1 changed while it was kept for undo</source>
        <translation>%1 hat sich beim Aufbewahren für das Rückgängigmachen geändert</translation>
    </message>
    <message>
        <source>it holds %1 of the %2 bytes its record names</source>
        <translation>die Datei enthält %1 der %2 Bytes, die ihr Datensatz angibt</translation>
    </message>
    <message>
        <source>its entry at byte %1 is damaged</source>
        <translation>der Eintrag bei Byte %1 ist beschädigt</translation>
    </message>
    <message>
        <source>its entry at byte %1 is cut short</source>
        <translation>der Eintrag bei Byte %1 ist unvollständig</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2)</source>
        <translation>%1 kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>its undo data cannot be read (%1)</source>
        <translation>die Wiederherstellungsdaten können nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>its undo data is cut short</source>
        <translation>die Wiederherstellungsdaten sind unvollständig</translation>
    </message>
    <message>
        <source>its undo data is damaged (%1: the kept bytes do not match their checksum)</source>
        <translation>die Wiederherstellungsdaten sind beschädigt (%1: die aufbewahrten Bytes passen nicht zu ihrer Prüfsumme)</translation>
    </message>
    <message>
        <source>its image data changed since the apply</source>
        <translation>die Bilddaten haben sich seit dem Durchlauf geändert</translation>
    </message>
</context>
<context>
    <name>UndoFlow</name>
    <message numerus="yes">
        <source>The apply of %1 changed %n photo(s), of which %2 were renamed.</source>
        <translation>
            <numerusform>Der Durchlauf von %1 hat %n Foto geändert, davon wurden %2 umbenannt.</numerusform>
            <numerusform>Der Durchlauf von %1 hat %n Fotos geändert, davon wurden %2 umbenannt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> Their old names will be put back, and the metadata of %n photo(s) as it was before the apply.</source>
        <translation>
            <numerusform> Die alten Namen werden wiederhergestellt und die Metadaten von %n Foto auf den Stand vor dem Durchlauf zurückgesetzt.</numerusform>
            <numerusform> Die alten Namen werden wiederhergestellt und die Metadaten von %n Fotos auf den Stand vor dem Durchlauf zurückgesetzt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The apply of %1 made %n file(s) in %2. The copies will be removed, with the folders it made once they are empty; a copy changed since, or whose original is no longer where it was copied from, is kept. The photos it copied from are not touched.</source>
        <translation>
            <numerusform>Der Durchlauf von %1 hat %n Datei in %2 angelegt. Die Kopie wird entfernt, ebenso die dabei angelegten Ordner, sobald sie leer sind; wurde die Kopie seitdem geändert oder liegt ihr Original nicht mehr am ursprünglichen Ort, bleibt sie erhalten. Das Original bleibt unberührt.</numerusform>
            <numerusform>Der Durchlauf von %1 hat %n Dateien in %2 angelegt. Die Kopien werden entfernt, ebenso die dabei angelegten Ordner, sobald sie leer sind; eine Kopie, die seitdem geändert wurde oder deren Original nicht mehr am ursprünglichen Ort liegt, bleibt erhalten. Die Originale bleiben unberührt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo last apply</source>
        <translation>Letzten Durchlauf rückgängig machen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Waiting for the apply in %1 to finish...</source>
        <translation>Warten, bis der Durchlauf in %1 abgeschlossen ist...</translation>
    </message>
    <message>
        <source>Cannot undo: %1</source>
        <translation>Rückgängig machen nicht möglich: %1</translation>
    </message>
    <message>
        <source>Completed with warning(s). Details are saved in Settings.</source>
        <translation>Mit Warnung(en) abgeschlossen. Details sind in den Einstellungen gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>Completed with %n warning(s).</source>
        <translation>
            <numerusform>Mit %n Warnung abgeschlossen.</numerusform>
            <numerusform>Mit %n Warnungen abgeschlossen.</numerusform>
        </translation>
    </message>
    <message>
        <source>View</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>UndoService</name>
    <message>
        <source>Refused %1 -&gt; %2: not two paths in one folder</source>
        <translation>%1 -&gt; %2 abgelehnt: keine zwei Pfade im selben Ordner</translation>
    </message>
    <message>
        <source>Refused %1 -&gt; %2: not a photo or its sidecar</source>
        <translation>%1 -&gt; %2 abgelehnt: weder ein Foto noch dessen Begleitdatei</translation>
    </message>
    <message>
        <source>Refused to write %1: not a photo or sidecar of the apply</source>
        <translation>Schreiben von %1 abgelehnt: weder Foto noch Begleitdatei des Durchlaufs</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n Foto</numerusform>
            <numerusform>%n Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n sidecar(s)</source>
        <translation>
            <numerusform>%n Begleitdatei</numerusform>
            <numerusform>%n Begleitdateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n companion file(s)</source>
        <translation>
            <numerusform>%n zugehörige Datei</numerusform>
            <numerusform>%n zugehörige Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Would remove the copies of %1.</source>
        <extracomment>%1 lists what was copied: &quot;4 photo(s) and 1 sidecar(s)&quot;</extracomment>
        <translation>Die Kopien von %1 würden entfernt.</translation>
    </message>
    <message>
        <source>Removed the copies of %1.</source>
        <translation>Die Kopien von %1 wurden entfernt.</translation>
    </message>
    <message numerus="yes">
        <source>Would remove the copies of %1; would keep %n (see the warnings).</source>
        <translation>
            <numerusform>Die Kopien von %1 würden entfernt; %n bliebe erhalten (siehe Warnungen).</numerusform>
            <numerusform>Die Kopien von %1 würden entfernt; %n blieben erhalten (siehe Warnungen).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed the copies of %1; kept %n (see the warnings).</source>
        <translation>
            <numerusform>Die Kopien von %1 wurden entfernt; %n blieb erhalten (siehe Warnungen).</numerusform>
            <numerusform>Die Kopien von %1 wurden entfernt; %n blieben erhalten (siehe Warnungen).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would restore %n photo(s).</source>
        <translation>
            <numerusform>%n Foto würde wiederhergestellt.</numerusform>
            <numerusform>%n Fotos würden wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n photo(s).</source>
        <translation>
            <numerusform>%n Foto wiederhergestellt.</numerusform>
            <numerusform>%n Fotos wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would restore %n photo(s) and %1.</source>
        <extracomment>%1 is &quot;5 sidecar(s)&quot;</extracomment>
        <translation>
            <numerusform>%n Foto und %1 würden wiederhergestellt.</numerusform>
            <numerusform>%n Fotos und %1 würden wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n photo(s) and %1.</source>
        <translation>
            <numerusform>%n Foto und %1 wiederhergestellt.</numerusform>
            <numerusform>%n Fotos und %1 wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Would remove the sidecar the apply created.</source>
        <translation>Die vom Durchlauf angelegte Begleitdatei würde entfernt.</translation>
    </message>
    <message>
        <source>Removed the sidecar the apply created.</source>
        <translation>Die vom Durchlauf angelegte Begleitdatei wurde entfernt.</translation>
    </message>
    <message numerus="yes">
        <source>Would remove the %n sidecars the apply created.</source>
        <translation>
            <numerusform>Die %n vom Durchlauf angelegte Begleitdatei würde entfernt.</numerusform>
            <numerusform>Die %n vom Durchlauf angelegten Begleitdateien würden entfernt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed the %n sidecars the apply created.</source>
        <translation>
            <numerusform>Die %n vom Durchlauf angelegte Begleitdatei wurde entfernt.</numerusform>
            <numerusform>Die %n vom Durchlauf angelegten Begleitdateien wurden entfernt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would put back the metadata of %n photo(s).</source>
        <translation>
            <numerusform>Die Metadaten von %n Foto würden wiederhergestellt.</numerusform>
            <numerusform>Die Metadaten von %n Fotos würden wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put back the metadata of %n photo(s).</source>
        <translation>
            <numerusform>Die Metadaten von %n Foto wurden wiederhergestellt.</numerusform>
            <numerusform>Die Metadaten von %n Fotos wurden wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The apply record %1 cannot be read (%2), so nothing was undone; move it out of %3 to undo the applies before it</source>
        <translation>Das Durchlaufprotokoll %1 kann nicht gelesen werden (%2), daher wurde nichts rückgängig gemacht; verschieben Sie es aus %3, um die früheren Durchläufe rückgängig zu machen</translation>
    </message>
    <message>
        <source>The older apply record %1 cannot be read (%2)</source>
        <translation>Das ältere Durchlaufprotokoll %1 kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>No apply has been recorded yet (%1 does not exist).</source>
        <translation>Es wurde noch kein Durchlauf aufgezeichnet (%1 existiert nicht).</translation>
    </message>
    <message>
        <source>The older applies are no longer kept (the last %1 are).</source>
        <translation>Ältere Durchläufe werden nicht mehr aufbewahrt (nur die letzten %1).</translation>
    </message>
    <message>
        <source>Every recorded apply has been undone.</source>
        <translation>Alle aufgezeichneten Durchläufe wurden rückgängig gemacht.</translation>
    </message>
    <message>
        <source>Another apply was recorded meanwhile, so nothing was undone: %1</source>
        <translation>Inzwischen wurde ein weiterer Durchlauf aufgezeichnet, daher wurde nichts rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Nicht gefunden: %1</translation>
    </message>
    <message>
        <source>%1 is taken; %2 keeps its name</source>
        <translation>%1 ist belegt; %2 behält den Namen</translation>
    </message>
    <message>
        <source>Refused %1 -&gt; %2: not a regular file</source>
        <translation>%1 -&gt; %2 abgelehnt: keine reguläre Datei</translation>
    </message>
    <message>
        <source>Could not rename %1 back to %2: %3</source>
        <translation>%1 konnte nicht zurück in %2 umbenannt werden: %3</translation>
    </message>
    <message>
        <source>The apply could not be marked as undone (%1), so the next undo takes it again</source>
        <translation>Der Durchlauf konnte nicht als rückgängig gemacht markiert werden (%1), daher wird er beim nächsten Rückgängigmachen erneut verarbeitet</translation>
    </message>
    <message>
        <source>%1 would be kept: %2 (undo --force removes it)</source>
        <translation>%1 bliebe erhalten: %2 (undo --force entfernt die Kopie)</translation>
    </message>
    <message>
        <source>%1 was kept: %2 (undo --force removes it)</source>
        <translation>%1 blieb erhalten: %2 (undo --force entfernt die Kopie)</translation>
    </message>
    <message>
        <source>Refused to remove %1: not a copy of the run</source>
        <translation>Entfernen von %1 abgelehnt: keine Kopie dieses Durchlaufs</translation>
    </message>
    <message>
        <source>%1 is not a file; it was left alone</source>
        <translation>%1 ist keine Datei und wurde nicht angetastet</translation>
    </message>
    <message>
        <source>what it held when copied is not recorded, so it cannot be told unchanged</source>
        <translation>der Inhalt zum Zeitpunkt des Kopierens wurde nicht aufgezeichnet, daher lässt sich nicht feststellen, ob die Kopie unverändert ist</translation>
    </message>
    <message>
        <source>it was changed since it was copied</source>
        <translation>die Kopie wurde seit dem Kopieren geändert</translation>
    </message>
    <message>
        <source>what its original held is not recorded</source>
        <translation>der Inhalt des Originals wurde nicht aufgezeichnet</translation>
    </message>
    <message>
        <source>its original is no longer on the card (%1 is gone)</source>
        <translation>das Original ist nicht mehr auf der Speicherkarte (%1 fehlt)</translation>
    </message>
    <message>
        <source>its original %1 changed since it was copied</source>
        <translation>das Original %1 wurde seit dem Kopieren geändert</translation>
    </message>
    <message>
        <source>%1 would be kept: its photo was kept</source>
        <translation>%1 bliebe erhalten: das zugehörige Foto bleibt erhalten</translation>
    </message>
    <message>
        <source>%1 was kept: its photo was kept</source>
        <translation>%1 blieb erhalten: das zugehörige Foto blieb erhalten</translation>
    </message>
    <message>
        <source>Could not remove %1</source>
        <translation>%1 konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>The import index still names the removed copies: %1</source>
        <translation>Der Importindex führt die entfernten Kopien noch auf: %1</translation>
    </message>
    <message>
        <source>The metadata of %1 cannot be put back: its undo data is damaged (%2: %3)</source>
        <translation>Die Metadaten von %1 können nicht wiederhergestellt werden: die Wiederherstellungsdaten sind beschädigt (%2: %3)</translation>
    </message>
    <message>
        <source>an entry does not match its checksum</source>
        <translation>ein Eintrag passt nicht zu seiner Prüfsumme</translation>
    </message>
    <message>
        <source>The undo data %1 is damaged (%2)</source>
        <translation>Die Wiederherstellungsdaten %1 sind beschädigt (%2)</translation>
    </message>
    <message>
        <source>%1 was changed since the apply, so its metadata was left as it is (undo --force puts it back)</source>
        <translation>%1 wurde seit dem Durchlauf geändert, daher blieben die Metadaten unverändert (undo --force stellt sie wieder her)</translation>
    </message>
    <message>
        <source>What the apply left in %1 was not recorded, so a later edit cannot be told apart; its metadata was left as it is (undo --force puts it back)</source>
        <translation>Der Zustand von %1 nach dem Durchlauf wurde nicht aufgezeichnet, daher lässt sich eine spätere Bearbeitung nicht erkennen; die Metadaten blieben unverändert (undo --force stellt sie wieder her)</translation>
    </message>
    <message>
        <source>%1 is not a file; its metadata was left alone</source>
        <translation>%1 ist keine Datei; die Metadaten wurden nicht angetastet</translation>
    </message>
    <message>
        <source>%1 is gone; its metadata cannot be put back</source>
        <translation>%1 ist nicht mehr vorhanden; die Metadaten können nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>The metadata of %1 cannot be put back: %2</source>
        <translation>Die Metadaten von %1 können nicht wiederhergestellt werden: %2</translation>
    </message>
    <message>
        <source>its undo data cannot be read (%1)</source>
        <translation>die Wiederherstellungsdaten können nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>%1 does not read back as before the apply</source>
        <translation>%1 stimmt beim Zurücklesen nicht mit dem Stand vor dem Durchlauf überein</translation>
    </message>
    <message>
        <source>%1: %2 reads %3 after the undo, %4 before the apply</source>
        <translation>%1: %2 lautet nach dem Rückgängigmachen %3, vor dem Durchlauf %4</translation>
    </message>
</context>
<context>
    <name>VerifiedCopy</name>
    <message>
        <source>the file changed while it was copied</source>
        <translation>die Datei hat sich während des Kopierens geändert</translation>
    </message>
    <message>
        <source>the copy does not read back as the file</source>
        <translation>die Kopie stimmt beim Zurücklesen nicht mit der Datei überein</translation>
    </message>
</context>
<context>
    <name>WebPage</name>
    <message>
        <source>Could not open browser. Link copied to clipboard.</source>
        <translation>Browser konnte nicht geöffnet werden. Link in die Zwischenablage kopiert.</translation>
    </message>
</context>
<context>
    <name>WorkflowBar</name>
    <message>
        <source>Metadata template</source>
        <translation>Metadatenvorlage</translation>
    </message>
    <message>
        <source>Naming convention</source>
        <translation>Benennungsschema</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Clock shift: off</source>
        <translation>Zeitverschiebung: aus</translation>
    </message>
    <message>
        <source>Shift the capture times of the photos, for a camera clock that was wrong</source>
        <translation>Aufnahmezeiten der Fotos verschieben, wenn die Kamerauhr falsch ging</translation>
    </message>
    <message>
        <source>Add GPS track...</source>
        <translation>GPS-Track hinzufügen...</translation>
    </message>
    <message>
        <source>Write where each photo was taken, from a GPS track of the trip</source>
        <translation>Aufnahmeort jedes Fotos aus einem GPS-Track der Reise schreiben</translation>
    </message>
    <message>
        <source>Rename in place</source>
        <translation>Am Ort umbenennen</translation>
    </message>
    <message>
        <source>Rename and write the photos where they are</source>
        <translation>Fotos an Ort und Stelle umbenennen und Metadaten schreiben</translation>
    </message>
    <message>
        <source>Copy to %1</source>
        <translation>Nach %1 kopieren</translation>
    </message>
    <message>
        <source>Copy the photos into %1, and back them up to %2</source>
        <translation>Fotos nach %1 kopieren und in %2 sichern</translation>
    </message>
    <message>
        <source>Copy the photos into %1</source>
        <translation>Fotos nach %1 kopieren</translation>
    </message>
    <message>
        <source>Copy to folder...</source>
        <translation>In Ordner kopieren...</translation>
    </message>
    <message>
        <source>Also back up to...</source>
        <translation>Zusätzlich sichern in...</translation>
    </message>
    <message>
        <source>Copy each photo into a second folder too, checked there on its own</source>
        <translation>Jedes Foto zusätzlich in einen zweiten Ordner kopieren und dort eigens prüfen</translation>
    </message>
    <message>
        <source>No backup</source>
        <translation>Keine Sicherung</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>%1, dates</source>
        <translation>%1, Datum</translation>
    </message>
    <message>
        <source>Clock shift: %1, dates corrected</source>
        <translation>Zeitverschiebung: %1, Datum korrigiert</translation>
    </message>
    <message>
        <source>Clock shift: %1</source>
        <translation>Zeitverschiebung: %1</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>GPS: %1</source>
        <translation>GPS: %1</translation>
    </message>
    <message>
        <source>GPS: %1 tracks</source>
        <translation>GPS: %1 Tracks</translation>
    </message>
</context>
<context>
    <name>WorkflowEditorDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Discard changes to &apos;%1&apos;?</source>
        <translation>Änderungen an „%1“ verwerfen?</translation>
    </message>
    <message>
        <source>Discard changes?</source>
        <translation>Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <translation>Weiter bearbeiten</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>WorkflowLibraryScreen</name>
    <message>
        <source>Search Metadata Templates</source>
        <translation>Metadatenvorlagen durchsuchen</translation>
    </message>
    <message>
        <source>New Template</source>
        <translation>Neue Vorlage</translation>
    </message>
    <message>
        <source>No metadata templates yet</source>
        <translation>Noch keine Metadatenvorlagen</translation>
    </message>
    <message>
        <source>Create reusable metadata presets for titles, descriptions, keywords, copyright, and creators.</source>
        <translation>Wiederverwendbare Vorlagen für Titel, Beschreibungen, Stichwörter, Urheberrecht und Urheber anlegen.</translation>
    </message>
    <message>
        <source>Create Template</source>
        <translation>Vorlage erstellen</translation>
    </message>
    <message>
        <source>Delete template &quot;%1&quot;?</source>
        <translation>Vorlage „%1“ löschen?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now the default metadata template.</source>
        <translation>„%1“ ist jetzt die Standard-Metadatenvorlage.</translation>
    </message>
    <message>
        <source>Duplicate template</source>
        <translation>Vorlage duplizieren</translation>
    </message>
    <message>
        <source>Export metadata template</source>
        <translation>Metadatenvorlage exportieren</translation>
    </message>
    <message>
        <source>Template exported: %1</source>
        <translation>Vorlage exportiert: %1</translation>
    </message>
    <message>
        <source>Export all metadata templates</source>
        <translation>Alle Metadatenvorlagen exportieren</translation>
    </message>
    <message>
        <source>Search Rename Rules</source>
        <translation>Umbenennungsregeln durchsuchen</translation>
    </message>
    <message>
        <source>New Rule</source>
        <translation>Neue Regel</translation>
    </message>
    <message>
        <source>No rename rules yet</source>
        <translation>Noch keine Umbenennungsregeln</translation>
    </message>
    <message>
        <source>Create naming patterns that turn batches into predictable, organized filenames.</source>
        <translation>Namensmuster anlegen, mit denen ganze Stapel vorhersehbare, geordnete Dateinamen erhalten.</translation>
    </message>
    <message>
        <source>Create Rule</source>
        <translation>Regel erstellen</translation>
    </message>
    <message>
        <source>Delete rename rule &quot;%1&quot;?</source>
        <translation>Umbenennungsregel „%1“ löschen?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now the default naming convention.</source>
        <translation>„%1“ ist jetzt das Standard-Benennungsschema.</translation>
    </message>
    <message>
        <source>Duplicate rename rule</source>
        <translation>Umbenennungsregel duplizieren</translation>
    </message>
    <message>
        <source>Export rename rule</source>
        <translation>Umbenennungsregel exportieren</translation>
    </message>
    <message>
        <source>Rename rule exported: %1</source>
        <translation>Umbenennungsregel exportiert: %1</translation>
    </message>
    <message>
        <source>Export all rename rules</source>
        <translation>Alle Umbenennungsregeln exportieren</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Metadaten</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export All</source>
        <translation>Alle exportieren</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche löschen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n Eintrag</numerusform>
            <numerusform>%n Einträge</numerusform>
        </translation>
    </message>
    <message>
        <source>No templates match &quot;%1&quot;</source>
        <translation>Keine Vorlagen für „%1“ gefunden</translation>
    </message>
    <message>
        <source>No rules match &quot;%1&quot;</source>
        <translation>Keine Regeln für „%1“ gefunden</translation>
    </message>
    <message>
        <source>Check the spelling, or clear the search to see them all.</source>
        <translation>Schreibweise prüfen oder Suche löschen, um alle anzuzeigen.</translation>
    </message>
    <message>
        <source>Clear Search</source>
        <translation>Suche löschen</translation>
    </message>
    <message>
        <source>No favourite templates yet</source>
        <translation>Noch keine favorisierten Vorlagen</translation>
    </message>
    <message>
        <source>No favourite rules yet</source>
        <translation>Noch keine favorisierten Regeln</translation>
    </message>
    <message>
        <source>Mark one with its star to find it here.</source>
        <translation>Mit dem Stern markierte Einträge erscheinen hier.</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A step that failed, and why</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Could not save the template &quot;%1&quot;</source>
        <translation>Vorlage „%1“ konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Could not save the rename rule &quot;%1&quot;</source>
        <translation>Umbenennungsregel „%1“ konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Confirm delete</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Copy of %1</source>
        <translation>Kopie von %1</translation>
    </message>
    <message>
        <source>Could not complete the action on &quot;%1&quot;</source>
        <translation>Aktion für „%1“ konnte nicht abgeschlossen werden</translation>
    </message>
    <message>
        <source>Could not change the favourite mark</source>
        <translation>Favoritenmarkierung konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. What should happen?</source>
        <translation>„%1“ ist bereits vorhanden. Was soll geschehen?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Import fehlgeschlagen</translation>
    </message>
    <message>
        <source>Import failed, nothing was imported</source>
        <translation>Import fehlgeschlagen, nichts wurde importiert</translation>
    </message>
    <message numerus="yes">
        <source>Importing %1 of %n metadata templates...</source>
        <translation>
            <numerusform>Metadatenvorlage %1 von %n wird importiert...</numerusform>
            <numerusform>Metadatenvorlage %1 von %n wird importiert...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Importing %1 of %n rename rules...</source>
        <translation>
            <numerusform>Umbenennungsregel %1 von %n wird importiert...</numerusform>
            <numerusform>Umbenennungsregel %1 von %n wird importiert...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import stopped after %n metadata templates</source>
        <translation>
            <numerusform>Import nach %n Metadatenvorlage abgebrochen</numerusform>
            <numerusform>Import nach %n Metadatenvorlagen abgebrochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import stopped after %n rename rules</source>
        <translation>
            <numerusform>Import nach %n Umbenennungsregel abgebrochen</numerusform>
            <numerusform>Import nach %n Umbenennungsregeln abgebrochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata templates imported (%1 skipped)</source>
        <translation>
            <numerusform>%n Metadatenvorlage importiert (%1 übersprungen)</numerusform>
            <numerusform>%n Metadatenvorlagen importiert (%1 übersprungen)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename rules imported (%1 skipped)</source>
        <translation>
            <numerusform>%n Umbenennungsregel importiert (%1 übersprungen)</numerusform>
            <numerusform>%n Umbenennungsregeln importiert (%1 übersprungen)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata templates imported</source>
        <translation>
            <numerusform>%n Metadatenvorlage importiert</numerusform>
            <numerusform>%n Metadatenvorlagen importiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename rules imported</source>
        <translation>
            <numerusform>%n Umbenennungsregel importiert</numerusform>
            <numerusform>%n Umbenennungsregeln importiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Exported metadata templates: %1</source>
        <translation>Metadatenvorlagen exportiert: %1</translation>
    </message>
    <message>
        <source>Exported rename rules: %1</source>
        <translation>Umbenennungsregeln exportiert: %1</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>WorkflowRecords</name>
    <message>
        <source>not a JSON object</source>
        <translation>kein JSON-Objekt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not text</source>
        <translation>&quot;%1&quot; ist kein Text</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a boolean</source>
        <translation>&quot;%1&quot; ist kein boolescher Wert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an object</source>
        <translation>&quot;%1&quot; ist kein Objekt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a value that is not text</source>
        <translation>&quot;%1&quot; enthält einen Wert, der kein Text ist</translation>
    </message>
    <message>
        <source>&quot;name&quot; is missing</source>
        <extracomment>&quot;name&quot; is a key of the file: keep it as it is</extracomment>
        <translation>&quot;name&quot; fehlt</translation>
    </message>
    <message>
        <source>&quot;fields&quot; is missing</source>
        <extracomment>&quot;fields&quot; is a key of the file: keep it as it is</extracomment>
        <translation>&quot;fields&quot; fehlt</translation>
    </message>
</context>
</TS>
