<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AppSettings</name>
    <message>
        <source>Small</source>
        <extracomment>The size of the photo grid&apos;s thumbnails</extracomment>
        <translation>Petite</translation>
    </message>
    <message>
        <source>Small+</source>
        <translation>Petite+</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Large-</source>
        <translation>Grande-</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
</context>
<context>
    <name>AppSettingsController</name>
    <message>
        <source>Settings could not be saved: %1 could not be written to the settings file</source>
        <translation>Impossible d&apos;enregistrer les paramètres&#xa0;: impossible d&apos;écrire %1 dans le fichier des paramètres</translation>
    </message>
</context>
<context>
    <name>ApplyActionBar</name>
    <message>
        <source>Apply progress</source>
        <translation>Progression du traitement</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop after the photo under way; what is done stays done</source>
        <translation>Arrêter après la photo en cours&#xa0;; ce qui est fait reste fait</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annulation...</translation>
    </message>
    <message>
        <source>Applying changes...</source>
        <translation>Application des modifications...</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) ready</source>
        <translation>
            <numerusform>%n photo prête</numerusform>
            <numerusform>%n photos prêtes</numerusform>
        </translation>
    </message>
    <message>
        <source>Select photos, a template, and a naming convention.</source>
        <translation>Choisissez des photos, un modèle et une convention de nommage.</translation>
    </message>
    <message>
        <source>Applying...</source>
        <translation>Application en cours...</translation>
    </message>
</context>
<context>
    <name>ApplyJournal</name>
    <message>
        <source>Could not write into %1: %2</source>
        <translation>Impossible d&apos;écrire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot read the journal of an interrupted apply, %1: %2</source>
        <translation>Impossible de lire le journal d&apos;un traitement interrompu, %1&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>The journal %1 has %n damaged line(s): its record holds every line that could be read, and the journal is kept as %2</source>
        <translation>
            <numerusform>Le journal %1 contient %n ligne endommagée&#xa0;: son enregistrement reprend toutes les lignes qui ont pu être lues, et le journal est conservé sous %2</numerusform>
            <numerusform>Le journal %1 contient %n lignes endommagées&#xa0;: son enregistrement reprend toutes les lignes qui ont pu être lues, et le journal est conservé sous %2</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal of an interrupted apply, %1, cannot be folded into its record: %2</source>
        <translation>Le journal d&apos;un traitement interrompu, %1, ne peut pas être intégré à son enregistrement&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Impossible de créer le dossier %1</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Impossible de créer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ApplyPipeline</name>
    <message>
        <source>Metadata write skipped for %1: what it replaces could not be kept for undo: %2</source>
        <translation>Écriture des métadonnées ignorée pour %1&#xa0;: ce qu&apos;elle remplace n&apos;a pas pu être conservé pour l&apos;annulation&#xa0;: %2</translation>
    </message>
    <message>
        <source>Metadata write failed for %1: %2</source>
        <translation>Échec de l&apos;écriture des métadonnées pour %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>What the write left in %1 could not be noted, so undo will leave it as it is (undo --force puts it back)</source>
        <translation>Ce que l&apos;écriture a laissé dans %1 n&apos;a pas pu être noté, l&apos;annulation le laissera donc tel quel (undo --force le rétablit)</translation>
    </message>
</context>
<context>
    <name>ApplyRecords</name>
    <message>
        <source>not JSON</source>
        <translation>pas du JSON</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>trop volumineux</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Impossible de créer le dossier %1</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(inconnu)</translation>
    </message>
    <message>
        <source>%1 copying from %2 into %3 (template %4, rule %5), interrupted</source>
        <extracomment>%1 a date and time, %2 the folders copied from, %3 the destinations, %4 and %5 quoted names</extracomment>
        <translation>%1 copie de %2 vers %3 (modèle %4, règle %5), interrompue</translation>
    </message>
    <message>
        <source>%1 copying from %2 into %3 (template %4, rule %5)</source>
        <translation>%1 copie de %2 vers %3 (modèle %4, règle %5)</translation>
    </message>
    <message>
        <source>%1 in %2 (template %3, rule %4), interrupted</source>
        <extracomment>%1 is a date and time, %2 the folders, %3 and %4 names in quotes</extracomment>
        <translation>%1 dans %2 (modèle %3, règle %4), interrompu</translation>
    </message>
    <message>
        <source>%1 in %2 (template %3, rule %4)</source>
        <translation>%1 dans %2 (modèle %3, règle %4)</translation>
    </message>
    <message>
        <source>%1 (template %2, rule %3), interrupted</source>
        <translation>%1 (modèle %2, règle %3), interrompu</translation>
    </message>
    <message>
        <source>%1 (template %2, rule %3)</source>
        <translation>%1 (modèle %2, règle %3)</translation>
    </message>
    <message>
        <source>No apply has been recorded yet (%1 does not exist).</source>
        <translation>Aucun traitement n&apos;a encore été enregistré (%1 n&apos;existe pas).</translation>
    </message>
    <message>
        <source>%1 is not JSON.</source>
        <translation>%1 n&apos;est pas du JSON.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 is not an undo log of this program.</source>
        <translation>%1 n&apos;est pas un journal d&apos;annulation de ce programme.</translation>
    </message>
    <message>
        <source>it is not a record of this program</source>
        <translation>ce n&apos;est pas un enregistrement de ce programme</translation>
    </message>
</context>
<context>
    <name>ApplySummary</name>
    <message numerus="yes">
        <source>Geotagged %n photo(s).</source>
        <translation>
            <numerusform>%n photo géolocalisée.</numerusform>
            <numerusform>%n photos géolocalisées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n kept their own GPS.</source>
        <translation>
            <numerusform>%n a conservé ses propres données GPS.</numerusform>
            <numerusform>%n ont conservé leurs propres données GPS.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left without GPS (see the warnings).</source>
        <translation>
            <numerusform>%n est restée sans GPS (voir les avertissements).</numerusform>
            <numerusform>%n sont restées sans GPS (voir les avertissements).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata write(s)</source>
        <translation>
            <numerusform>%n écriture de métadonnées</numerusform>
            <numerusform>%n écritures de métadonnées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Processed %n photo(s): %1, %2.</source>
        <extracomment>%1 is &quot;3 metadata write(s)&quot;, %2 is &quot;3 rename(s)&quot;</extracomment>
        <translation>
            <numerusform>%n photo traitée&#xa0;: %1, %2.</numerusform>
            <numerusform>%n photos traitées&#xa0;: %1, %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename(s)</source>
        <translation>
            <numerusform>%n renommage</numerusform>
            <numerusform>%n renommages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n photo(s) into %1: %2.</source>
        <extracomment>%1 is a folder, %2 is &quot;2 metadata write(s)&quot;</extracomment>
        <translation>
            <numerusform>%n photo copiée dans %1&#xa0;: %2.</numerusform>
            <numerusform>%n photos copiées dans %1&#xa0;: %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) already imported.</source>
        <translation>
            <numerusform>%n photo déjà importée.</numerusform>
            <numerusform>%n photos déjà importées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) skipped: the same as another photo on this card (see the warnings).</source>
        <translation>
            <numerusform>%n photo ignorée&#xa0;: identique à une autre photo de cette carte (voir les avertissements).</numerusform>
            <numerusform>%n photos ignorées&#xa0;: identiques à d&apos;autres photos de cette carte (voir les avertissements).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) could not be copied.</source>
        <translation>
            <numerusform>%n photo n&apos;a pas pu être copiée.</numerusform>
            <numerusform>%n photos n&apos;ont pas pu être copiées.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ApplyWarningsDialog</name>
    <message>
        <source>Apply warnings</source>
        <translation>Avertissements du traitement</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Avertissements</translation>
    </message>
    <message>
        <source>Copy all</source>
        <translation>Tout copier</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Warnings copied to clipboard.</source>
        <translation>Avertissements copiés dans le presse-papiers.</translation>
    </message>
</context>
<context>
    <name>AtomicFile</name>
    <message>
        <source>its source ended early</source>
        <translation>sa source s&apos;est terminée prématurément</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>Impossible d&apos;écrire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>BatchApply</name>
    <message>
        <source>the new name &quot;%1&quot; is not a plain file name</source>
        <translation>le nouveau nom &quot;%1&quot; n&apos;est pas un simple nom de fichier</translation>
    </message>
    <message>
        <source>the new name &quot;%1&quot; holds a line break, a tab or another control character</source>
        <translation>le nouveau nom &quot;%1&quot; contient un saut de ligne, une tabulation ou un autre caractère de contrôle</translation>
    </message>
    <message>
        <source>the new name &quot;%1&quot; is longer than the file system allows</source>
        <translation>le nouveau nom &quot;%1&quot; dépasse la longueur permise par le système de fichiers</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) have a sidecar under each name (such as %1 and %2): both were written with the template, as other programs read one or the other</source>
        <translation>
            <numerusform>%n photo a un fichier annexe sous chaque nom (comme %1 et %2)&#xa0;: les deux ont été écrits avec le modèle, car d&apos;autres programmes lisent l&apos;un ou l&apos;autre</numerusform>
            <numerusform>%n photos ont un fichier annexe sous chaque nom (comme %1 et %2)&#xa0;: les deux ont été écrits avec le modèle, car d&apos;autres programmes lisent l&apos;un ou l&apos;autre</numerusform>
        </translation>
    </message>
    <message>
        <source>The rule &quot;%1&quot; cannot be used: %2</source>
        <translation>La règle &quot;%1&quot; ne peut pas être utilisée&#xa0;: %2</translation>
    </message>
    <message>
        <source>Metadata engine unavailable. Renames will proceed, metadata writes skipped: %1</source>
        <translation>Moteur de métadonnées indisponible. Les renommages seront effectués, les écritures de métadonnées ignorées&#xa0;: %1</translation>
    </message>
    <message>
        <source>The apply cannot be recorded for undo, so nothing was changed: %1</source>
        <translation>Le traitement ne peut pas être enregistré pour l&apos;annulation, rien n&apos;a donc été modifié&#xa0;: %1</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1</source>
        <translation>Impossible d&apos;écrire le journal d&apos;annulation&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>CaptureTime</name>
    <message>
        <source>no capture time in %1; its file time was used</source>
        <translation>pas d&apos;heure de prise de vue dans %1&#xa0;; l&apos;heure du fichier a été utilisée</translation>
    </message>
</context>
<context>
    <name>CardAccount</name>
    <message>
        <source>AVCHD clip information, which the copied clips do not need</source>
        <translation>informations de clip AVCHD, inutiles pour les clips copiés</translation>
    </message>
    <message>
        <source>no photo or video of its name was copied</source>
        <translation>aucune photo ni vidéo portant son nom n&apos;a été copiée</translation>
    </message>
    <message>
        <source>not a photo or video</source>
        <translation>ni une photo ni une vidéo</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8</source>
        <translation>son nom n&apos;est pas en UTF-8 valide</translation>
    </message>
    <message>
        <source>(1 other file is only on the card)</source>
        <translation>(1 autre fichier se trouve uniquement sur la carte)</translation>
    </message>
    <message>
        <source>(%1 other files are only on the card)</source>
        <translation>(%1 autres fichiers se trouvent uniquement sur la carte)</translation>
    </message>
    <message>
        <source>No photos or videos on the card</source>
        <translation>Aucune photo ni vidéo sur la carte</translation>
    </message>
    <message>
        <source>The photo or video of the card is in %1: safe to format</source>
        <translation>La photo ou la vidéo de la carte se trouve dans %1&#xa0;: la carte peut être formatée</translation>
    </message>
    <message>
        <source>All %1 photos and videos of the card are in %2: safe to format</source>
        <translation>Les %1 photos et vidéos de la carte se trouvent toutes dans %2&#xa0;: la carte peut être formatée</translation>
    </message>
    <message>
        <source>Not safe to format: 1 photo or video is not in %1 (see the list)</source>
        <translation>La carte ne peut pas être formatée&#xa0;: 1 photo ou vidéo ne se trouve pas dans %1 (voir la liste)</translation>
    </message>
    <message>
        <source>Not safe to format: %1 photos or videos are not in %2 (see the list)</source>
        <translation>La carte ne peut pas être formatée&#xa0;: %1 photos ou vidéos ne se trouvent pas dans %2 (voir la liste)</translation>
    </message>
    <message>
        <source>Not safe to format: 1 file that goes with a photo or video is not in %1 (see the list)</source>
        <translation>La carte ne peut pas être formatée&#xa0;: 1 fichier accompagnant une photo ou une vidéo ne se trouve pas dans %1 (voir la liste)</translation>
    </message>
    <message>
        <source>Not safe to format: %1 files that go with the photos and videos are not in %2 (see the list)</source>
        <translation>La carte ne peut pas être formatée&#xa0;: %1 fichiers accompagnant les photos et vidéos ne se trouvent pas dans %2 (voir la liste)</translation>
    </message>
    <message>
        <source>%1: only on the card (%2)</source>
        <translation>%1&#xa0;: uniquement sur la carte (%2)</translation>
    </message>
    <message>
        <source>%1: not in %2</source>
        <translation>%1&#xa0;: absent de %2</translation>
    </message>
    <message>
        <source>%1: not in %2 (%3)</source>
        <translation>%1&#xa0;: absent de %2 (%3)</translation>
    </message>
</context>
<context>
    <name>ClockShiftDialog</name>
    <message>
        <source>Clock shift</source>
        <translation>Décalage d&apos;horloge</translation>
    </message>
    <message>
        <source>Moves the time each photo was taken by the same amount, for a camera whose clock was wrong or left in another time zone. Names and values that use when the photos were taken follow it. Kept until the program quits.</source>
        <translation>Décale d&apos;une même durée l&apos;heure de prise de vue de chaque photo, pour un appareil dont l&apos;horloge était fausse ou restée sur un autre fuseau horaire. Les noms et les valeurs qui utilisent la date de prise de vue suivent ce décalage. Conservé jusqu&apos;à la fermeture du programme.</translation>
    </message>
    <message>
        <source>Shift by</source>
        <translation>Décaler de</translation>
    </message>
    <message>
        <source>+2:00</source>
        <extracomment>An example amount: keep its form (sign, hours:minutes)</extracomment>
        <translation>+2:00</translation>
    </message>
    <message>
        <source>Hours and minutes with a sign, as +2:00, -0:30:15 or +1d 2:00.</source>
        <translation>Heures et minutes précédées d&apos;un signe, par exemple +2:00, -0:30:15 ou +1d 2:00.</translation>
    </message>
    <message>
        <source>Also correct the dates in the photos</source>
        <translation>Corriger aussi les dates dans les photos</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Set Shift</source>
        <translation>Définir le décalage</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a shift. Write hours and minutes with a sign, as +2:00, -0:30:15 or +1d 2:00.</source>
        <translation>&quot;%1&quot; n&apos;est pas un décalage. Saisissez les heures et les minutes précédées d&apos;un signe, par exemple +2:00, -0:30:15 ou +1d 2:00.</translation>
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
        <translation>Utilisation&#xa0;: brantlow-metadata [COMMANDE] [OPTIONS]
              brantlow-metadata [CHEMIN...]

Sans commande, ouvre la fenêtre&#xa0;; avec des chemins (photos ou dossiers de photos), l&apos;ouvre en y
ajoutant ces photos, dans l&apos;ordre (un dossier ajoute ses photos prises en charge, sans ses
sous-dossiers, dans l&apos;ordre naturel&#xa0;; les chemins non pris en charge ou introuvables sont ignorés).

Commandes&#xa0;:
  list templates|conventions [--json]   Lister les modèles de métadonnées ou les règles de renommage
                                        de la bibliothèque
  read [--json] CHEMIN...               Afficher les métadonnées de chaque photo et son résumé
  apply --template T --convention C [--mode replaceAll|mergeOverwrite] [--dry-run] [--json] [--raw-metadata sidecar|file] [--no-pairs] [--time-shift DÉCALAGE [--correct-dates]] [--video-times utc|local] [--copy-to DOSSIER [--backup-to DOSSIER2]...] [--geotag TRACE]... [--camera-zone ZONE] [--max-gap DURÉE] [--replace-gps] [--recursive] CHEMIN...
                                        Écrire un modèle dans des photos et les renommer
  undo [--dry-run] [--json]             Rétablir les noms donnés par le dernier traitement non
                                        encore annulé

Options&#xa0;:
  -h, --help     Afficher cette aide&#xa0;; après une commande, l&apos;aide de cette commande
  -v, --version  Afficher la version

Codes de sortie&#xa0;: 0 la commande s&apos;est exécutée (avertissements compris), 1 elle n&apos;a pas pu aboutir,
2 utilisation incorrecte.
</translation>
    </message>
    <message>
        <source>Usage: brantlow-metadata list templates|conventions [--json]

Lists the metadata templates or the rename rules of the library, favourites first, then by name.
Text: one line per item: a star for favourites, the name, its id and its folder.
--json: an array of objects with &quot;id&quot;, &quot;name&quot;, &quot;isFavorite&quot;, &quot;folderPath&quot; and &quot;fields&quot; or &quot;pattern&quot;.
</source>
        <extracomment>Keep the program, command and option names (--copy-to), tokens ({taken:...}), JSON keys and values as they are</extracomment>
        <translation>Utilisation&#xa0;: brantlow-metadata list templates|conventions [--json]

Liste les modèles de métadonnées ou les règles de renommage de la bibliothèque, les favoris d&apos;abord,
puis par nom.
Texte&#xa0;: une ligne par élément&#xa0;: une étoile pour les favoris, le nom, son id et son dossier.
--json&#xa0;: un tableau d&apos;objets avec &quot;id&quot;, &quot;name&quot;, &quot;isFavorite&quot;, &quot;folderPath&quot; et &quot;fields&quot; ou &quot;pattern&quot;.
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
        <translation>Utilisation&#xa0;: brantlow-metadata read [--json] CHEMIN...

Lit toutes les balises de métadonnées de chaque photo (avec ExifTool, ou avec le lecteur EXIF
intégré lorsque ExifTool ne peut pas être utilisé) ainsi que son résumé. Une photo illisible est
signalée sur stderr et la commande continue&#xa0;; le code de sortie est alors 1. Pour une photo avec
GPS, le résumé indique sa Position (degrés nord et est) et son Lieu (la ville GeoNames la plus
proche, dans un rayon de 50&#xa0;km).
--json&#xa0;: un tableau d&apos;objets avec &quot;path&quot;, &quot;metadata&quot; et &quot;summary&quot;.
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
        <translation>Utilisation&#xa0;: brantlow-metadata apply --template T --convention C [--mode replaceAll|mergeOverwrite]
                                      [--raw-metadata sidecar|file] [--no-pairs]
                                      [--time-shift DÉCALAGE [--correct-dates]]
                                      [--video-times utc|local] [--copy-to DOSSIER
                                      [--backup-to DOSSIER2]...] [--geotag TRACE]...
                                      [--camera-zone ZONE] [--max-gap DURÉE] [--replace-gps]
                                      [--recursive] [--dry-run] [--json] CHEMIN...

Écrit le modèle de métadonnées T dans chaque photo et la renomme selon la règle de renommage C, sans
jamais remplacer un autre fichier. T et C désignent un élément de la bibliothèque par
&lt;dossier&gt;/&lt;id&gt;, par id, sinon par nom (exact, puis sans tenir compte de la casse).
CHEMIN est une photo, une vidéo ou un dossier (ses photos et vidéos prises en charge, fichiers RAW
compris, sans ses sous-dossiers, dans l&apos;ordre naturel). Les photos et vidéos d&apos;un même dossier dont
les noms ne diffèrent que par l&apos;extension (IMG_0001.CR2, IMG_0001.JPG&#xa0;; IMG_0001.HEIC, IMG_0001.MOV)
forment une seule prise de vue&#xa0;: un seul nom et un seul numéro. Les fichiers annexes (IMG_0001.xmp,
IMG_0001.CR2.xmp) et les fichiers compagnons (le .THM, le .LRV et le .XML de clip d&apos;une vidéo, le
.WAV d&apos;une photo) suivent leurs photos. Le modèle d&apos;une vidéo va dans son XMP (MP4, MOV) ou dans un
fichier annexe XMP (AVI, MTS, MKV).

  --mode MODE            replaceAll (efface d&apos;abord les métadonnées de la photo) ou mergeOverwrite&#xa0;;
                         par défaut&#xa0;: le mode d&apos;écriture des paramètres
  --raw-metadata CIBLE   sidecar (un fichier annexe XMP à côté du RAW, qui reste intact) ou file
                         (dans le RAW)&#xa0;; par défaut&#xa0;: celui des paramètres. Les DNG sont toujours
                         écrits dans le fichier.
  --no-pairs             Nommer chaque photo séparément, même les photos d&apos;une même prise de vue
  --time-shift DÉCALAGE  Décaler chaque heure de prise de vue (les jetons {taken:...}) de DÉCALAGE,
                         pour un appareil dont l&apos;horloge était fausse&#xa0;: un signe, puis les heures et
                         les minutes, éventuellement les secondes et les jours (+2:00, -0:30:15,
                         +1d 2:00)
  --correct-dates        Avec --time-shift&#xa0;: décaler aussi DateTimeOriginal, CreateDate et
                         ModifyDate de chaque photo de DÉCALAGE, lors de la même écriture
  --copy-to DOSSIER      Copier les photos dans DOSSIER (en dessous, dans les dossiers de la règle)
                         et y écrire et nommer les copies&#xa0;; les photos elles-mêmes sont seulement
                         lues. Chaque copie est relue depuis le disque et comparée à la photo avant
                         de recevoir son nom&#xa0;; les photos déjà copiées dans DOSSIER auparavant
                         (reconnues à leur contenu, tant que la copie s&apos;y trouve telle qu&apos;elle a été
                         écrite) sont ignorées. Une photo qui ne peut pas être copiée (disparue,
                         tronquée, disque plein) donne un avertissement et met le code de sortie à 1
  --backup-to DOSSIER2   Avec --copy-to, copier aussi dans DOSSIER2 (répétable)&#xa0;: mêmes noms et
                         mêmes dossiers, chaque copie étant relue et comparée séparément&#xa0;; les
                         copies faites dans DOSSIER lors d&apos;une exécution précédente complètent un
                         DOSSIER2 qui ne les a pas. L&apos;exécution se termine par un bilan de la
                         carte&#xa0;: si chaque photo et chaque vidéo se trouve dans chaque destination
                         («&#xa0;la carte peut être formatée&#xa0;»), et chaque fichier qui n&apos;y est pas, avec
                         la raison
  --video-times ZONE     utc (les heures QuickTime sont en UTC, comme les écrivent les téléphones&#xa0;;
                         affichées dans le fuseau horaire de cette machine) ou local (l&apos;horloge
                         propre de l&apos;appareil)&#xa0;; par défaut&#xa0;: celui des paramètres
  --geotag TRACE         Géolocaliser chaque photo d&apos;après une trace GPS (GPX, KML, NMEA, IGC,
                         Garmin XML ou TCX, et les autres formats de trace d&apos;ExifTool&#xa0;; répétable,
                         les traces sont réunies), ExifTool interpolant entre les points qui
                         encadrent l&apos;instant de la photo en UTC&#xa0;: l&apos;OffsetTimeOriginal de la photo
                         si elle en enregistre un, sinon son heure dans --camera-zone, puis le
                         --time-shift. Les données GPS vont dans l&apos;EXIF et le XMP d&apos;un fichier, dans
                         le XMP d&apos;un fichier annexe, et sont annulées avec le reste. Une photo plus
                         éloignée de la trace que --max-gap ne reçoit pas de GPS et est citée dans
                         un avertissement
  --camera-zone ZONE     Avec --geotag&#xa0;: le fuseau horaire IANA sur lequel l&apos;horloge de l&apos;appareil
                         était réglée (Europe/Lisbon&#xa0;; heure d&apos;été selon la date)&#xa0;; par défaut&#xa0;:
                         celui de cette machine
  --max-gap DURÉE        Avec --geotag&#xa0;: écart maximal entre une photo et un point de la trace (300,
                         90s, 5m, 1h, 1:30)&#xa0;; par défaut 5&#xa0;minutes
  --replace-gps          Avec --geotag&#xa0;: les photos qui ont déjà des données GPS prennent aussi
                         celles de la trace (sans cette option, elles gardent les leurs)
  --recursive            Inclure aussi les photos des sous-dossiers d&apos;un dossier (jamais celles de
                         DOSSIER)
  --dry-run              Ne rien modifier&#xa0;; afficher les opérations qu&apos;un traitement effectuerait
  --json                 Un seul objet JSON&#xa0;: processed, metadataWrites, renames, operations
                         (chacune avec son type, photo ou sidecar), fields (pour chaque photo&#xa0;: son
                         chemin, les champs du modèle qu&apos;elle reçoit, les jetons remplis, et
                         tagsFound&#xa0;: la balise lue par chaque {metadata:KEY}, ou null), warnings&#xa0;;
                         avec --copy-to, account (safeToFormat, line, destinations, files&#xa0;: chacun
                         avec path, kind, in, missing et why)&#xa0;; avec --geotag, geotags (pour chaque
                         prise de vue&#xa0;: path, taken, zone, utc, status&#xa0;: tagged, keptOwn ou
                         unmatched, latitude, longitude, altitude, secondsToNearest, reason)

Heures de prise de vue&#xa0;: DateTimeOriginal de la photo, sinon son CreateDate, sinon l&apos;heure de
modification de son fichier (avec un avertissement)&#xa0;; les photos d&apos;une prise de vue prennent celle
du RAW.

Lieu de prise de vue&#xa0;: {place:city}, {place:region}, {place:country} et {place:countrycode} dans les
noms, les dossiers et les valeurs du modèle donnent la ville GeoNames (1&#xa0;000 habitants ou plus) la
plus proche de ses coordonnées GPS, dans un rayon de 50&#xa0;km, sinon le texte qui suit &quot;|&quot;
({place:city|Unknown}).

La progression est écrite sur stderr sous la forme «&#xa0;[p/n] &lt;nom de fichier&gt;&#xa0;»&#xa0;; chaque ligne
«&#xa0;&lt;ancien chemin&gt; -&gt; &lt;nouveau chemin&gt;&#xa0;» est affichée dès que son fichier est traité. Chaque dossier
est verrouillé contre les autres traitements pendant celui-ci&#xa0;: un second traitement sur le même
dossier attend la fin du premier, en l&apos;indiquant sur stderr. INT, TERM ou HUP terminent les photos
en cours, écrivent le journal d&apos;annulation, affichent ce qui a été fait et quittent avec le code 1.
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
        <translation>Utilisation&#xa0;: brantlow-metadata undo [--names-only] [--force] [--dry-run] [--json]

Annule le dernier traitement non encore annulé (chaque traitement conserve un enregistrement, même
s&apos;il a été interrompu&#xa0;; les 20 derniers sont conservés)&#xa0;: dans l&apos;ordre inverse, redonne à chaque
photo son chemin d&apos;origine, sans jamais remplacer un autre fichier, puis rétablit les métadonnées
que les écritures du traitement ont remplacées (les fichiers annexes octet par octet, ou supprimés
si le traitement les a créés). Une photo modifiée depuis le traitement garde ses métadonnées, avec
un avertissement. Chaque photo restaurée est relue. L&apos;annulation suivante prend le traitement
précédent. Si un traitement est en cours, attend qu&apos;il se termine puis l&apos;annule.
L&apos;annulation d&apos;un traitement de copie ne supprime une copie que si elle est telle qu&apos;elle a été
écrite et que son original se trouve toujours, inchangé, là d&apos;où il a été copié&#xa0;; toute autre copie
est conservée, avec un avertissement.
Affiche le traitement annulé, une ligne «&#xa0;&lt;nouveau chemin&gt; -&gt; &lt;chemin d&apos;origine&gt;&#xa0;» par photo
rétablie, puis «&#xa0;&lt;p&gt; photo(s) et &lt;s&gt; fichier(s) annexe(s) restauré(s). Métadonnées rétablies pour
&lt;m&gt; photo(s).&#xa0;» (pour un traitement de copie&#xa0;: «&#xa0;Copies de &lt;p&gt; photo(s) et &lt;s&gt; fichier(s) annexe(s)
supprimées.&#xa0;») et les avertissements.

  --names-only  Rétablir uniquement les noms&#xa0;; les métadonnées restent telles que le traitement les
                a écrites
  --force       Rétablir les métadonnées aussi dans les photos modifiées depuis le traitement, et
                supprimer les copies même si elles ont changé ou si leurs originaux ont disparu.
                Juste après une annulation qui a conservé de tels fichiers, reprendre ce même
                traitement
  --dry-run     Ne rien modifier sur le disque&#xa0;; afficher ce qui se passerait, avec les balises de
                chaque photo qui changeraient (maintenant -&gt; avant)
  --json        Un seul objet JSON&#xa0;: apply, restored, restoredSidecars, removedSidecars (créés par
                le traitement), restoredMetadata, removedCopies et copiesOf {photos, sidecars,
                companions} (traitement de copie), kept, operations, metadata (avec --dry-run&#xa0;:
                [{path, tags: {TAG: [maintenant, avant]}}]), warnings

Codes de sortie&#xa0;: 0 la commande s&apos;est exécutée (avertissements compris), 1 rien ne peut être annulé,
un enregistrement est inutilisable, ou les métadonnées d&apos;une photo n&apos;ont pas pu être rétablies (ses
données d&apos;annulation sont endommagées, entre autres), 2 utilisation incorrecte.
</translation>
    </message>
    <message>
        <source>%1 (see brantlow-metadata --help)</source>
        <extracomment>%1 is what is wrong with the command line</extracomment>
        <translation>%1 (voir brantlow-metadata --help)</translation>
    </message>
    <message>
        <source>list takes one of: templates, conventions</source>
        <translation>list attend l&apos;une de ces valeurs&#xa0;: templates, conventions</translation>
    </message>
    <message>
        <source>%1  [id: %2] [folder: %3]</source>
        <translation>%1  [id&#xa0;: %2] [dossier&#xa0;: %3]</translation>
    </message>
    <message>
        <source>could not read: %1</source>
        <translation>lecture impossible&#xa0;: %1</translation>
    </message>
    <message>
        <source>read needs at least one PATH</source>
        <translation>read demande au moins un CHEMIN</translation>
    </message>
    <message>
        <source>Failed to read metadata for %1: %2</source>
        <translation>Échec de la lecture des métadonnées de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Summary:</source>
        <translation>Résumé&#xa0;:</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Métadonnées&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source>ExifTool could not read %n photo(s) (%1); their metadata comes from the built-in EXIF reader</source>
        <translation>
            <numerusform>ExifTool n&apos;a pas pu lire %n photo (%1)&#xa0;; ses métadonnées proviennent du lecteur EXIF intégré</numerusform>
            <numerusform>ExifTool n&apos;a pas pu lire %n photos (%1)&#xa0;; leurs métadonnées proviennent du lecteur EXIF intégré</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; (id %2, folder %3)</source>
        <translation>&quot;%1&quot; (id %2, dossier %3)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message numerus="yes">
        <source>metadata template &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</source>
        <translation>
            <numerusform>le modèle de métadonnées &quot;%1&quot; désigne %n élément (indiquez &lt;dossier&gt;/&lt;id&gt; pour en choisir un)&#xa0;; la bibliothèque contient&#xa0;: %2</numerusform>
            <numerusform>le modèle de métadonnées &quot;%1&quot; désigne %n éléments (indiquez &lt;dossier&gt;/&lt;id&gt; pour en choisir un)&#xa0;; la bibliothèque contient&#xa0;: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>rename rule &quot;%1&quot; names %n items (give &lt;folder&gt;/&lt;id&gt; to choose one); the library holds: %2</source>
        <translation>
            <numerusform>la règle de renommage &quot;%1&quot; désigne %n élément (indiquez &lt;dossier&gt;/&lt;id&gt; pour en choisir un)&#xa0;; la bibliothèque contient&#xa0;: %2</numerusform>
            <numerusform>la règle de renommage &quot;%1&quot; désigne %n éléments (indiquez &lt;dossier&gt;/&lt;id&gt; pour en choisir un)&#xa0;; la bibliothèque contient&#xa0;: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>no metadata template &quot;%1&quot;; the library holds: %2</source>
        <translation>aucun modèle de métadonnées &quot;%1&quot;&#xa0;; la bibliothèque contient&#xa0;: %2</translation>
    </message>
    <message>
        <source>no rename rule &quot;%1&quot;; the library holds: %2</source>
        <translation>aucune règle de renommage &quot;%1&quot;&#xa0;; la bibliothèque contient&#xa0;: %2</translation>
    </message>
    <message>
        <source>skipped: %1 (the file name is not valid UTF-8)</source>
        <translation>ignoré&#xa0;: %1 (le nom de fichier n&apos;est pas en UTF-8 valide)</translation>
    </message>
    <message>
        <source>skipped: %1 (given more than once)</source>
        <translation>ignoré&#xa0;: %1 (indiqué plusieurs fois)</translation>
    </message>
    <message>
        <source>skipped: %1 (no such file)</source>
        <translation>ignoré&#xa0;: %1 (fichier introuvable)</translation>
    </message>
    <message>
        <source>skipped: %1 (not a supported photo)</source>
        <translation>ignoré&#xa0;: %1 (pas une photo prise en charge)</translation>
    </message>
    <message>
        <source>apply needs --template and --convention</source>
        <translation>apply demande --template et --convention</translation>
    </message>
    <message>
        <source>apply needs at least one PATH</source>
        <translation>apply demande au moins un CHEMIN</translation>
    </message>
    <message>
        <source>--mode takes replaceAll or mergeOverwrite</source>
        <translation>--mode attend replaceAll ou mergeOverwrite</translation>
    </message>
    <message>
        <source>--raw-metadata takes sidecar or file</source>
        <translation>--raw-metadata attend sidecar ou file</translation>
    </message>
    <message>
        <source>--video-times takes utc or local</source>
        <translation>--video-times attend utc ou local</translation>
    </message>
    <message>
        <source>--time-shift takes a sign, then hours and minutes, maybe seconds and days: +2:00, -0:30:15, +1d 2:00 (not &apos;%1&apos;)</source>
        <translation>--time-shift attend un signe, puis les heures et les minutes, éventuellement les secondes et les jours&#xa0;: +2:00, -0:30:15, +1d 2:00 (et non &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>--correct-dates needs --time-shift</source>
        <translation>--correct-dates demande --time-shift</translation>
    </message>
    <message>
        <source>--camera-zone takes an IANA time zone such as Europe/Lisbon or America/New_York (not &apos;%1&apos;)</source>
        <translation>--camera-zone attend un fuseau horaire IANA comme Europe/Lisbon ou America/New_York (et non &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>--max-gap takes a time such as 300, 90s, 5m, 1h or 1:30 (not &apos;%1&apos;)</source>
        <translation>--max-gap attend une durée comme 300, 90s, 5m, 1h ou 1:30 (et non &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>--%1 needs --geotag</source>
        <translation>--%1 demande --geotag</translation>
    </message>
    <message>
        <source>--copy-to takes a folder</source>
        <translation>--copy-to attend un dossier</translation>
    </message>
    <message>
        <source>--dry-run lists renames in place; it cannot be used with --copy-to</source>
        <translation>--dry-run liste les renommages sur place&#xa0;; il ne peut pas être utilisé avec --copy-to</translation>
    </message>
    <message>
        <source>--backup-to needs --copy-to</source>
        <translation>--backup-to demande --copy-to</translation>
    </message>
    <message>
        <source>--backup-to takes a folder</source>
        <translation>--backup-to attend un dossier</translation>
    </message>
    <message>
        <source>The rule &quot;%1&quot; cannot be used: %2</source>
        <translation>La règle &quot;%1&quot; ne peut pas être utilisée&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files that are not photos or videos were left as they are</source>
        <translation>
            <numerusform>%n fichier qui n&apos;est ni une photo ni une vidéo a été laissé tel quel</numerusform>
            <numerusform>%n fichiers qui ne sont ni des photos ni des vidéos ont été laissés tels quels</numerusform>
        </translation>
    </message>
    <message>
        <source>no photos to apply</source>
        <translation>aucune photo à traiter</translation>
    </message>
    <message>
        <source>%1 comes with %2</source>
        <extracomment>%1 names the files of the shot, %2 the photo given</extracomment>
        <translation>%1 accompagne %2</translation>
    </message>
    <message>
        <source>%1 come with %2</source>
        <translation>%1 accompagnent %2</translation>
    </message>
    <message>
        <source>geotag: %1</source>
        <translation>géolocalisation&#xa0;: %1</translation>
    </message>
    <message>
        <source>Waiting for another apply in %1 to finish...</source>
        <translation>Attente de la fin d&apos;un autre traitement dans %1...</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>avertissement&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>stopped before the last photo: %1 of %n photo(s) processed</source>
        <translation>
            <numerusform>arrêt avant la dernière photo&#xa0;: %1 sur %n photo traitée</numerusform>
            <numerusform>arrêt avant la dernière photo&#xa0;: %1 sur %n photos traitées</numerusform>
        </translation>
    </message>
    <message>
        <source>undo takes no paths</source>
        <translation>undo n&apos;accepte aucun chemin</translation>
    </message>
    <message>
        <source>--force is about metadata; --names-only leaves it alone</source>
        <translation>--force concerne les métadonnées&#xa0;; --names-only n&apos;y touche pas</translation>
    </message>
    <message>
        <source>Waiting for the apply in %1 to finish...</source>
        <translation>Attente de la fin du traitement dans %1...</translation>
    </message>
    <message>
        <source>Would undo the apply of %1.</source>
        <translation>Le traitement du %1 serait annulé.</translation>
    </message>
    <message>
        <source>Undoing the apply of %1.</source>
        <translation>Annulation du traitement du %1.</translation>
    </message>
    <message>
        <source>would remove %1</source>
        <translation>serait supprimé&#xa0;: %1</translation>
    </message>
    <message>
        <source>removed %1</source>
        <translation>supprimé&#xa0;: %1</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(aucun)</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is neither a command nor an existing path; the commands are %2</source>
        <translation>&apos;%1&apos; n&apos;est ni une commande ni un chemin existant&#xa0;; les commandes sont %2</translation>
    </message>
</context>
<context>
    <name>ConfirmApplyDialog</name>
    <message>
        <source>Confirm Apply</source>
        <translation>Confirmer le traitement</translation>
    </message>
    <message numerus="yes">
        <source>This will change %n photo(s) using &quot;%1&quot; and &quot;%2&quot;.</source>
        <translation>
            <numerusform>%n photo va être modifiée avec &quot;%1&quot; et &quot;%2&quot;.</numerusform>
            <numerusform>%n photos vont être modifiées avec &quot;%1&quot; et &quot;%2&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This will copy %n photo(s) into %1 using &quot;%2&quot; and &quot;%3&quot;. The photos themselves are not changed.</source>
        <translation>
            <numerusform>%n photo va être copiée dans %1 avec &quot;%2&quot; et &quot;%3&quot;. La photo elle-même n&apos;est pas modifiée.</numerusform>
            <numerusform>%n photos vont être copiées dans %1 avec &quot;%2&quot; et &quot;%3&quot;. Les photos elles-mêmes ne sont pas modifiées.</numerusform>
        </translation>
    </message>
    <message>
        <source>Name changes</source>
        <translation>Changements de nom</translation>
    </message>
    <message>
        <source>%1 (sidecar)</source>
        <translation>%1 (fichier annexe)</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message numerus="yes">
        <source>GPS from the track: %n photo(s) placed.</source>
        <translation>
            <numerusform>GPS d&apos;après la trace&#xa0;: %n photo géolocalisée.</numerusform>
            <numerusform>GPS d&apos;après la trace&#xa0;: %n photos géolocalisées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n keep their own GPS.</source>
        <translation>
            <numerusform> %n garde ses propres données GPS.</numerusform>
            <numerusform> %n gardent leurs propres données GPS.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n stay without GPS.</source>
        <translation>
            <numerusform> %n reste sans GPS.</numerusform>
            <numerusform> %n restent sans GPS.</numerusform>
        </translation>
    </message>
    <message>
        <source>Map of the track and the photos</source>
        <translation>Carte de la trace et des photos</translation>
    </message>
    <message>
        <source>Where each photo goes</source>
        <translation>Où va chaque photo</translation>
    </message>
</context>
<context>
    <name>CopyRun</name>
    <message>
        <source>Skipped %1: it lies inside the destination %2</source>
        <translation>Ignoré&#xa0;: %1 se trouve dans la destination %2</translation>
    </message>
    <message>
        <source>The copy cannot be recorded for undo, so nothing was copied: %1</source>
        <translation>La copie ne peut pas être enregistrée pour l&apos;annulation, rien n&apos;a donc été copié&#xa0;: %1</translation>
    </message>
    <message>
        <source>The backup folder %1 is %2 or lies inside it or around it, so nothing was copied</source>
        <translation>Le dossier de sauvegarde %1 est %2, s&apos;y trouve ou le contient, rien n&apos;a donc été copié</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made, so nothing was copied</source>
        <translation>Le dossier %1 ne peut pas être créé, rien n&apos;a donc été copié</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written, so nothing was copied</source>
        <translation>Le dossier %1 n&apos;est pas accessible en écriture, rien n&apos;a donc été copié</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Fichier introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>Copy failed for %1: the folder %2 cannot be made</source>
        <translation>Échec de la copie de %1&#xa0;: le dossier %2 ne peut pas être créé</translation>
    </message>
    <message>
        <source>Copy failed for %1: it cannot be read</source>
        <translation>Échec de la copie de %1&#xa0;: lecture impossible</translation>
    </message>
    <message>
        <source>Copy failed for %1: %2</source>
        <translation>Échec de la copie de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Copy failed for %1: the copy does not read back as the photo, so it was removed</source>
        <translation>Échec de la copie de %1&#xa0;: la copie relue ne correspond pas à la photo, elle a donc été supprimée</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>lecture impossible</translation>
    </message>
    <message>
        <source>the copy does not read back as the file, so it was removed</source>
        <translation>la copie relue ne correspond pas au fichier, elle a donc été supprimée</translation>
    </message>
    <message>
        <source>Metadata write failed for %1: %2</source>
        <translation>Échec de l&apos;écriture des métadonnées pour %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Copy failed for %1: its copy cannot be read back</source>
        <translation>Échec de la copie de %1&#xa0;: sa copie ne peut pas être relue</translation>
    </message>
    <message>
        <source>Skipped %1: same as %2 on this card</source>
        <translation>Ignoré&#xa0;: %1 est identique à %2 sur cette carte</translation>
    </message>
    <message>
        <source>Copy failed for %1</source>
        <translation>Échec de la copie de %1</translation>
    </message>
    <message>
        <source>nothing of the shot was copied</source>
        <translation>aucun fichier de la prise de vue n&apos;a été copié</translation>
    </message>
    <message>
        <source>What the copy %1 holds could not be noted, so undo will keep it (undo --force removes it)</source>
        <translation>Le contenu de la copie %1 n&apos;a pas pu être noté, l&apos;annulation la conservera donc (undo --force la supprime)</translation>
    </message>
    <message>
        <source>Backup failed for %1 into %2: %3</source>
        <translation>Échec de la sauvegarde de %1 dans %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>le dossier %1 ne peut pas être créé</translation>
    </message>
    <message>
        <source>it cannot be recorded for undo</source>
        <translation>impossible de l&apos;enregistrer pour l&apos;annulation</translation>
    </message>
    <message>
        <source>another file is named %1 there</source>
        <translation>un autre fichier y porte déjà le nom %1</translation>
    </message>
    <message>
        <source>the copy stopped before it</source>
        <translation>la copie s&apos;est arrêtée avant ce fichier</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1; the copy stopped</source>
        <translation>Impossible d&apos;écrire le journal d&apos;annulation&#xa0;: %1&#xa0;; la copie s&apos;est arrêtée</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1</source>
        <translation>Impossible d&apos;écrire le journal d&apos;annulation&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB</source>
        <translation>%1&#xa0;Mo sur %2&#xa0;Mo</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB, about %3 s left</source>
        <translation>%1&#xa0;Mo sur %2&#xa0;Mo, environ %3&#xa0;s restantes</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB, about %3 min left</source>
        <translation>%1&#xa0;Mo sur %2&#xa0;Mo, environ %3&#xa0;min restantes</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Bad state: %1</source>
        <translation>État incorrect&#xa0;: %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>ExifReaderService</name>
    <message>
        <source>ExifTool found no metadata</source>
        <translation>ExifTool n&apos;a trouvé aucune métadonnée</translation>
    </message>
</context>
<context>
    <name>ExifToolLocator</name>
    <message>
        <source>No usable ExifTool binary found. Install ExifTool (from exiftool.org, or with Homebrew: brew install exiftool) so that it is on your system PATH, or put the exiftool program beside this one.</source>
        <extracomment>Keep &quot;brew install exiftool&quot; and &quot;exiftool&quot; as they are</extracomment>
        <translation>Aucun exécutable ExifTool utilisable n&apos;a été trouvé. Installez ExifTool (depuis exiftool.org, ou avec Homebrew&#xa0;: brew install exiftool) de sorte qu&apos;il se trouve dans le PATH du système, ou placez le programme exiftool à côté de celui-ci.</translation>
    </message>
    <message>
        <source>No usable ExifTool binary found. Install ExifTool (on Debian and Ubuntu: sudo apt install libimage-exiftool-perl) so that it is on your system PATH, or put the exiftool program beside this one.</source>
        <extracomment>Keep &quot;sudo apt install libimage-exiftool-perl&quot; and &quot;exiftool&quot; as they are</extracomment>
        <translation>Aucun exécutable ExifTool utilisable n&apos;a été trouvé. Installez ExifTool (sous Debian et Ubuntu&#xa0;: sudo apt install libimage-exiftool-perl) de sorte qu&apos;il se trouve dans le PATH du système, ou placez le programme exiftool à côté de celui-ci.</translation>
    </message>
    <message>
        <source>Bundled ExifTool binary is a placeholder.</source>
        <translation>L&apos;exécutable ExifTool intégré n&apos;est qu&apos;un fichier factice.</translation>
    </message>
    <message>
        <source>No application support folder</source>
        <translation>Aucun dossier de données de l&apos;application</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>Impossible de créer %1</translation>
    </message>
    <message>
        <source>Bundled ExifTool is not runnable on this platform.</source>
        <translation>L&apos;ExifTool intégré ne peut pas être exécuté sur cette plateforme.</translation>
    </message>
    <message>
        <source>No packaged assets</source>
        <translation>Aucune ressource empaquetée</translation>
    </message>
    <message>
        <source>No bundled ExifTool assets found at %1.</source>
        <translation>Aucune ressource ExifTool intégrée trouvée dans %1.</translation>
    </message>
</context>
<context>
    <name>ExifToolReader</name>
    <message>
        <source>ExifTool gave an answer that cannot be read: %1</source>
        <translation>ExifTool a donné une réponse illisible&#xa0;: %1</translation>
    </message>
    <message>
        <source>ExifTool read failed: %1</source>
        <translation>Échec de la lecture par ExifTool&#xa0;: %1</translation>
    </message>
    <message>
        <source>not JSON</source>
        <translation>pas du JSON</translation>
    </message>
    <message>
        <source>not a JSON array</source>
        <translation>pas un tableau JSON</translation>
    </message>
    <message>
        <source>the first element is not an object</source>
        <translation>le premier élément n&apos;est pas un objet</translation>
    </message>
</context>
<context>
    <name>ExifToolRunner</name>
    <message>
        <source>Cannot write an argument file: %1</source>
        <translation>Impossible d&apos;écrire un fichier d&apos;arguments&#xa0;: %1</translation>
    </message>
    <message>
        <source>ExifTool stopped responding (no answer within %1 s)</source>
        <translation>ExifTool ne répond plus (aucune réponse en %1 s)</translation>
    </message>
    <message>
        <source>ExifTool was stopped before it finished</source>
        <translation>ExifTool a été arrêté avant d&apos;avoir terminé</translation>
    </message>
    <message>
        <source>ExifTool could not tell which tags it can write: %1</source>
        <translation>ExifTool n&apos;a pas pu indiquer les balises qu&apos;il peut écrire&#xa0;: %1</translation>
    </message>
    <message>
        <source>ExifTool could not tell its groups: %1</source>
        <translation>ExifTool n&apos;a pas pu indiquer ses groupes&#xa0;: %1</translation>
    </message>
    <message>
        <source>ExifTool could not tell its version: %1</source>
        <translation>ExifTool n&apos;a pas pu indiquer sa version&#xa0;: %1</translation>
    </message>
    <message>
        <source>its answer to %1 cannot be read</source>
        <translation>sa réponse à %1 est illisible</translation>
    </message>
    <message>
        <source>it listed none</source>
        <translation>sa liste était vide</translation>
    </message>
</context>
<context>
    <name>ExifToolSession</name>
    <message>
        <source>ExifTool stopped responding (no answer within %1 s) and was restarted</source>
        <translation>ExifTool ne répondait plus (aucune réponse en %1 s) et a été redémarré</translation>
    </message>
    <message>
        <source>ExifTool was stopped before it finished</source>
        <translation>ExifTool a été arrêté avant d&apos;avoir terminé</translation>
    </message>
    <message>
        <source>ExifTool stopped unexpectedly</source>
        <translation>ExifTool s&apos;est arrêté de façon inattendue</translation>
    </message>
</context>
<context>
    <name>ExifToolWriter</name>
    <message>
        <source>Cannot write a value file: %1</source>
        <translation>Impossible d&apos;écrire un fichier de valeurs&#xa0;: %1</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: the value holds control characters (other than tabs and line breaks), which the photo would not keep as typed</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: la valeur contient des caractères de contrôle (autres que tabulations et sauts de ligne), que la photo ne conserverait pas tels que saisis</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: not a plain metadata tag name</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: ce n&apos;est pas un simple nom de balise de métadonnées</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: ExifTool cannot write a tag of that name</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: ExifTool ne peut pas écrire de balise portant ce nom</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: a file of this kind has no place for IPTC</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: ce type de fichier ne peut pas contenir d&apos;IPTC</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: %3 has no XMP equivalent</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: %3 n&apos;a pas d&apos;équivalent XMP</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: XMP holds the flash by its parts, which only the EXIF number (such as 16) gives</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: XMP décrit le flash par ses composantes, que seule la valeur numérique EXIF (par exemple 16) fournit</translation>
    </message>
    <message>
        <source>%1 of %2 holds the first %3 bytes of %4 only (&quot;%5&quot;), as many as IPTC allows; its XMP holds the whole value</source>
        <translation>%1 de %2 ne contient que les %3 premiers octets de %4 (&quot;%5&quot;), le maximum permis par l&apos;IPTC&#xa0;; son XMP contient la valeur entière</translation>
    </message>
    <message>
        <source>Skipped %1 for %2: the value would make the photo&apos;s EXIF data larger than 64 KB</source>
        <translation>Écriture de %1 ignorée pour %2&#xa0;: la valeur porterait les données EXIF de la photo au-delà de 64 Ko</translation>
    </message>
    <message>
        <source>Failed writing %1 for %2: %3</source>
        <translation>Échec de l&apos;écriture de %1 pour %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Failed writing metadata for %1: %2</source>
        <translation>Échec de l&apos;écriture des métadonnées pour %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Wrote the metadata of %1 into the file; its sidecar %2 was left as it was, and other programs may show the sidecar&apos;s metadata instead</source>
        <translation>Métadonnées de %1 écrites dans le fichier&#xa0;; son fichier annexe %2 est resté tel quel, et d&apos;autres programmes pourraient afficher les métadonnées du fichier annexe à la place</translation>
    </message>
    <message>
        <source>Failed writing metadata for %1: not a file</source>
        <translation>Échec de l&apos;écriture des métadonnées pour %1&#xa0;: ce n&apos;est pas un fichier</translation>
    </message>
    <message>
        <source>Failed writing metadata for %1: File not found</source>
        <translation>Échec de l&apos;écriture des métadonnées pour %1&#xa0;: fichier introuvable</translation>
    </message>
    <message>
        <source>The XMP of %1 held a property twice (%2), so ExifTool would not write into it; it was rewritten with the first of the two</source>
        <translation>Le XMP de %1 contenait deux fois une propriété (%2), si bien qu&apos;ExifTool refusait d&apos;y écrire&#xa0;; il a été réécrit avec la première des deux</translation>
    </message>
    <message>
        <source>%1 for %2: the value was not stored as given</source>
        <translation>%1 pour %2&#xa0;: la valeur n&apos;a pas été enregistrée telle que fournie</translation>
    </message>
    <message>
        <source>Failed clearing existing metadata for %1: %2</source>
        <translation>Échec de l&apos;effacement des métadonnées existantes pour %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Metadata clear verification failed for %1: %2</source>
        <translation>Échec de la vérification de l&apos;effacement des métadonnées pour %1&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>Metadata clear verification failed for %1. Still present: %2 (%n tag(s) remain).</source>
        <translation>
            <numerusform>Échec de la vérification de l&apos;effacement des métadonnées pour %1. Encore présentes&#xa0;: %2 (%n balise restante).</numerusform>
            <numerusform>Échec de la vérification de l&apos;effacement des métadonnées pour %1. Encore présentes&#xa0;: %2 (%n balises restantes).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileSelection</name>
    <message>
        <source>No file dialog is available without a window.</source>
        <translation>Aucun sélecteur de fichiers n&apos;est disponible sans fenêtre.</translation>
    </message>
</context>
<context>
    <name>Geo</name>
    <message>
        <source>%1 (recorded)</source>
        <extracomment>%1 is an offset from UTC (as +01:00) that the photo records</extracomment>
        <translation>%1 (enregistré)</translation>
    </message>
    <message>
        <source>local, %1</source>
        <extracomment>The camera&apos;s time zone, when it has no name: %1 is its offset from UTC (as +01:00)</extracomment>
        <translation>heure locale, %1</translation>
    </message>
</context>
<context>
    <name>Geotag</name>
    <message>
        <source>%1: %2 -&gt; %3 (%4 from a track point)</source>
        <extracomment>A dry run&apos;s line: %1 the file, %2 its time, %3 its new position, %4 a duration</extracomment>
        <translation>%1&#xa0;: %2 -&gt; %3 (à %4 d&apos;un point de la trace)</translation>
    </message>
    <message>
        <source>%1: keeps its own GPS %2</source>
        <translation>%1&#xa0;: conserve sa propre position GPS %2</translation>
    </message>
    <message>
        <source>%1: %2 -&gt; not geotagged: %3</source>
        <extracomment>A dry run&apos;s line: %1 the file, %2 its time, %3 why it was not matched</extracomment>
        <translation>%1&#xa0;: %2 -&gt; non géolocalisé&#xa0;: %3</translation>
    </message>
    <message>
        <source>%1 was not geotagged: its time %2 is %3</source>
        <extracomment>%2 is a time (as 2024-03-31 00:30:00 UTC), %3 why it was not matched</extracomment>
        <translation>%1 n&apos;a pas été géolocalisé&#xa0;: son heure %2 se situe %3</translation>
    </message>
</context>
<context>
    <name>GeotagDialog</name>
    <message>
        <source>GPS tracks</source>
        <translation>Traces GPS</translation>
    </message>
    <message>
        <source>%1 (%2 points)</source>
        <translation>%1 (%2 points)</translation>
    </message>
    <message>
        <source>Each photo is placed where the track was at the time it was taken, in UTC: the offset the photo records, else its time in the camera&apos;s zone below, then the clock shift.</source>
        <translation>Chaque photo est placée là où se trouvait la trace au moment de la prise de vue, en UTC&#xa0;: selon le décalage UTC enregistré par la photo, sinon selon son heure dans le fuseau de l&apos;appareil ci-dessous, puis selon le décalage d&apos;horloge.</translation>
    </message>
    <message>
        <source>Camera time zone</source>
        <translation>Fuseau horaire de l&apos;appareil</translation>
    </message>
    <message>
        <source>Farthest from a track point</source>
        <translation>Écart maximal avec un point de la trace</translation>
    </message>
    <message>
        <source>Farthest from a track point, in minutes</source>
        <translation>Écart maximal avec un point de la trace, en minutes</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Replace the GPS that photos already have</source>
        <translation>Remplacer les positions GPS déjà présentes dans les photos</translation>
    </message>
    <message>
        <source>Map of the track and the selected photos</source>
        <translation>Carte de la trace et des photos sélectionnées</translation>
    </message>
    <message>
        <source>Add GPS track...</source>
        <translation>Ajouter une trace GPS...</translation>
    </message>
    <message>
        <source>Stop Geotagging</source>
        <translation>Arrêter la géolocalisation</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Select photos to see where the track puts them.</source>
        <translation>Sélectionnez des photos pour voir où la trace les place.</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n selected photo(s) are on the track.</source>
        <translation>
            <numerusform>Sur la trace&#xa0;: %1 sur %n photo sélectionnée.</numerusform>
            <numerusform>Sur la trace&#xa0;: %1 des %n photos sélectionnées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n keep their own GPS.</source>
        <translation>
            <numerusform> %n conserve sa propre position GPS.</numerusform>
            <numerusform> %n conservent leur propre position GPS.</numerusform>
        </translation>
    </message>
    <message>
        <source> &quot;%1&quot; is no time zone: %2 is used.</source>
        <translation> &quot;%1&quot; n&apos;est pas un fuseau horaire&#xa0;: %2 est utilisé.</translation>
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
        <translation>%1 j %2 h</translation>
    </message>
    <message>
        <source>before the track (it starts %1, %2 later)</source>
        <extracomment>%1 is the track&apos;s first time (as 2024-03-31 00:30:00 UTC), %2 a duration</extracomment>
        <translation>avant la trace (elle commence le %1, %2 plus tard)</translation>
    </message>
    <message>
        <source>after the track (it ends %1, %2 earlier)</source>
        <extracomment>%1 is the track&apos;s last time (as 2024-03-31 00:30:00 UTC), %2 a duration</extracomment>
        <translation>après la trace (elle se termine le %1, %2 plus tôt)</translation>
    </message>
    <message>
        <source>in a gap of the track (%1 from the nearest point)</source>
        <translation>dans une interruption de la trace (à %1 du point le plus proche)</translation>
    </message>
    <message>
        <source>the track has no points</source>
        <translation>la trace ne contient aucun point</translation>
    </message>
</context>
<context>
    <name>ImportExport</name>
    <message>
        <source>%1 is not valid JSON: %2</source>
        <translation>%1 n&apos;est pas un JSON valide&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 does not hold a JSON object</source>
        <translation>%1 ne contient pas d&apos;objet JSON</translation>
    </message>
    <message>
        <source>%1 is too large to import (the limit is %2 MB)</source>
        <translation>%1 est trop volumineux pour être importé (la limite est de %2 Mo)</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>Impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 est illisible&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not build the archive: %1</source>
        <translation>Impossible de créer l&apos;archive&#xa0;: %1</translation>
    </message>
    <message>
        <source>short read</source>
        <translation>lecture incomplète</translation>
    </message>
    <message>
        <source>File dialogs are not available</source>
        <translation>Les boîtes de dialogue de fichiers ne sont pas disponibles</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>%1 is not a ZIP archive</source>
        <translation>%1 n&apos;est pas une archive ZIP</translation>
    </message>
    <message>
        <source>%1 is not a readable ZIP archive: %2</source>
        <translation>%1 n&apos;est pas une archive ZIP lisible&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ImportIndex</name>
    <message>
        <source>Cannot lock the import index: %1</source>
        <translation>Impossible de verrouiller l&apos;index d&apos;importation&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>Skipped %n line(s) of %1 that cannot be read (line %2)</source>
        <translation>
            <numerusform>%n ligne illisible de %1 ignorée (ligne %2)</numerusform>
            <numerusform>%n lignes illisibles de %1 ignorées (ligne %2)</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>LibraryCards</name>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Remove favorite</source>
        <translation>Retirer des favoris</translation>
    </message>
    <message>
        <source>Mark favorite</source>
        <translation>Ajouter aux favoris</translation>
    </message>
    <message>
        <source>More actions</source>
        <translation>Plus d&apos;actions</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Set as Default</source>
        <translation>Définir par défaut</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message numerus="yes">
        <source>%n metadata field(s)</source>
        <translation>
            <numerusform>%n champ de métadonnées</numerusform>
            <numerusform>%n champs de métadonnées</numerusform>
        </translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>No fields yet</source>
        <translation>Aucun champ pour l&apos;instant</translation>
    </message>
    <message>
        <source>Folders: %1</source>
        <translation>Dossiers&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>LibraryCatalogController</name>
    <message>
        <source>Failed to preload data: %1</source>
        <translation>Échec du préchargement des données&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>LibraryController</name>
    <message>
        <source>Failed to load conventions: %1</source>
        <translation>Échec du chargement des conventions&#xa0;: %1</translation>
    </message>
    <message>
        <source>Failed to load templates: %1</source>
        <translation>Échec du chargement des modèles&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>LibraryStorage</name>
    <message>
        <source>Could not create folder %1: %2</source>
        <translation>Impossible de créer le dossier %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not create folder %1: a file is in the way</source>
        <translation>Impossible de créer le dossier %1&#xa0;: un fichier porte déjà ce nom</translation>
    </message>
    <message>
        <source>Could not delete %1: %2</source>
        <translation>Impossible de supprimer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not list %1: %2</source>
        <translation>Impossible de lister %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>No documents folder is known</source>
        <translation>Aucun dossier de documents n&apos;est défini</translation>
    </message>
    <message>
        <source>Folder is outside the library: %1</source>
        <translation>Le dossier est hors de la bibliothèque&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not an item of the library: %1</source>
        <translation>Cet élément n&apos;appartient pas à la bibliothèque&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>MainColumn</name>
    <message>
        <source>Photos and their workflow</source>
        <translation>Les photos et leur flux de travail</translation>
    </message>
    <message>
        <source>Drop photos or folders here to add them</source>
        <translation>Déposez des photos ou des dossiers ici pour les ajouter</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Start with photos</source>
        <translation>Commencer avec des photos</translation>
    </message>
    <message>
        <source>Drag images into this window or pick them from your file manager.</source>
        <translation>Faites glisser des images dans cette fenêtre ou choisissez-les dans votre gestionnaire de fichiers.</translation>
    </message>
    <message>
        <source>Pick Photos</source>
        <translation>Choisir des photos</translation>
    </message>
    <message>
        <source>Add Folder With Subfolders</source>
        <translation>Ajouter un dossier et ses sous-dossiers</translation>
    </message>
    <message>
        <source>Import from a card</source>
        <translation>Importer depuis une carte</translation>
    </message>
    <message>
        <source>Drop photos to import</source>
        <translation>Déposez des photos à importer</translation>
    </message>
    <message>
        <source>Import from %1</source>
        <translation>Importer depuis %1</translation>
    </message>
    <message>
        <source>Add the photos and videos of %1, with its subfolders</source>
        <translation>Ajouter les photos et vidéos de %1, avec ses sous-dossiers</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Something needs attention. Full details are saved in Settings.</source>
        <translation>Un point requiert votre attention. Tous les détails sont enregistrés dans Paramètres.</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Select photos, a metadata template, and a naming convention first.</source>
        <translation>Sélectionnez d&apos;abord des photos, un modèle de métadonnées et une convention de nommage.</translation>
    </message>
    <message>
        <source>Copy to folder</source>
        <translation>Copier dans un dossier</translation>
    </message>
    <message>
        <source>Also back up to</source>
        <translation>Sauvegarder aussi dans</translation>
    </message>
    <message>
        <source>The backup must be another folder than %1.</source>
        <translation>La sauvegarde doit être un autre dossier que %1.</translation>
    </message>
    <message>
        <source>Finishing the photo under way...</source>
        <translation>Finalisation de la photo en cours...</translation>
    </message>
    <message>
        <source>Each copy is also made in %1, read back and compared there on its own.</source>
        <translation>Chaque copie est également créée dans %1, où elle est relue et comparée séparément.</translation>
    </message>
    <message>
        <source>Replace all metadata: the titles, descriptions, keywords, creators and rights in the photos are cleared before the template is written. Capture times, camera and exposure data, GPS and other programs&apos; edits are kept. Undo puts back what was cleared.</source>
        <translation>Remplacer toutes les métadonnées&#xa0;: les titres, descriptions, mots-clés, créateurs et droits des photos sont effacés avant l&apos;écriture du modèle. Les heures de prise de vue, les données de l&apos;appareil et d&apos;exposition, le GPS et les modifications d&apos;autres programmes sont conservés. Annuler restaure ce qui a été effacé.</translation>
    </message>
    <message>
        <source>Replace all metadata: the copies keep none of the titles, descriptions, keywords, creators and rights of the photos, only the template&apos;s. Capture times, camera and exposure data, GPS and other programs&apos; edits are kept.</source>
        <translation>Remplacer toutes les métadonnées&#xa0;: les copies ne conservent aucun des titres, descriptions, mots-clés, créateurs et droits des photos, seulement ceux du modèle. Les heures de prise de vue, les données de l&apos;appareil et d&apos;exposition, le GPS et les modifications d&apos;autres programmes sont conservés.</translation>
    </message>
    <message>
        <source>Capture times are shifted by %1; the dates in the photos are corrected too.</source>
        <translation>Les heures de prise de vue sont décalées de %1&#xa0;; les dates dans les photos sont aussi corrigées.</translation>
    </message>
    <message>
        <source>Capture times are shifted by %1; the dates in the photos stay as they are.</source>
        <translation>Les heures de prise de vue sont décalées de %1&#xa0;; les dates dans les photos restent inchangées.</translation>
    </message>
    <message>
        <source>%1 gets %2.</source>
        <translation>%1 reçoit %2.</translation>
    </message>
    <message>
        <source>Waiting for another apply in %1...</source>
        <translation>En attente d&apos;un autre traitement dans %1...</translation>
    </message>
    <message>
        <source>Apply failed: %1</source>
        <translation>Échec du traitement&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 of %2: %3, %4</source>
        <translation>%1 sur %2&#xa0;: %3, %4</translation>
    </message>
    <message>
        <source>Cancelled. </source>
        <translation>Annulé. </translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>See the list</source>
        <translation>Voir la liste</translation>
    </message>
    <message>
        <source>The card</source>
        <translation>La carte</translation>
    </message>
    <message numerus="yes">
        <source>Completed with %n warning(s).</source>
        <translation>
            <numerusform>Terminé avec %n avertissement.</numerusform>
            <numerusform>Terminé avec %n avertissements.</numerusform>
        </translation>
    </message>
    <message>
        <source>View</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Completed with warning(s). Details are saved in Settings.</source>
        <translation>Terminé avec des avertissements. Les détails sont enregistrés dans Paramètres.</translation>
    </message>
    <message>
        <source>Resize rename preview</source>
        <translation>Redimensionner l&apos;aperçu du renommage</translation>
    </message>
    <message>
        <source>Drag to give the photos or the rename preview more room</source>
        <translation>Faites glisser pour donner plus de place aux photos ou à l&apos;aperçu du renommage</translation>
    </message>
    <message>
        <source>Pick Photos</source>
        <translation>Choisir des photos</translation>
    </message>
    <message>
        <source>Select all photos</source>
        <translation>Sélectionner toutes les photos</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Tout désélectionner</translation>
    </message>
    <message>
        <source>Remove selected photos</source>
        <translation>Retirer les photos sélectionnées</translation>
    </message>
    <message>
        <source>Add Folder With Subfolders</source>
        <translation>Ajouter un dossier et ses sous-dossiers</translation>
    </message>
    <message>
        <source>Import from a card</source>
        <translation>Importer depuis une carte</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Grid size</source>
        <translation>Taille de la grille</translation>
    </message>
    <message>
        <source>Add Folder With Subfolders...</source>
        <translation>Ajouter un dossier et ses sous-dossiers...</translation>
    </message>
    <message>
        <source>Import from %1</source>
        <translation>Importer depuis %1</translation>
    </message>
    <message>
        <source>Add the photos and videos of %1, with its subfolders</source>
        <translation>Ajouter les photos et vidéos de %1, avec ses sous-dossiers</translation>
    </message>
    <message>
        <source>Add GPS track</source>
        <translation>Ajouter une trace GPS</translation>
    </message>
    <message>
        <source>%1 selected · %2 total</source>
        <translation>%1 sélectionnée(s) · %2 au total</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>%1 files that are not photos or videos stay on the card</source>
        <translation>%1 fichiers qui ne sont ni des photos ni des vidéos restent sur la carte</translation>
    </message>
    <message>
        <source>No photos or videos were found there.</source>
        <translation>Aucune photo ni vidéo n&apos;y a été trouvée.</translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message>
        <source>Map</source>
        <translation>Carte</translation>
    </message>
    <message>
        <source>Nothing to show yet</source>
        <translation>Rien à afficher pour l&apos;instant</translation>
    </message>
    <message numerus="yes">
        <source>Shows a GPS track of %n points.</source>
        <translation>
            <numerusform>Affiche une trace GPS de %n point.</numerusform>
            <numerusform>Affiche une trace GPS de %n points.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) placed.</source>
        <translation>
            <numerusform>%n photo placée.</numerusform>
            <numerusform>%n photos placées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) not on the track.</source>
        <translation>
            <numerusform>%n photo hors de la trace.</numerusform>
            <numerusform>%n photos hors de la trace.</numerusform>
        </translation>
    </message>
    <message>
        <source>Plus and minus zoom, the arrow keys move, Home fits it again.</source>
        <translation>Plus et moins pour zoomer, les touches fléchées pour se déplacer, Home pour tout réafficher.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MetadataPanel</name>
    <message>
        <source>Other</source>
        <translation>Autre</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Date de prise de vue</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Lens</source>
        <translation>Objectif</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Creator</source>
        <translation>Créateur</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Mots-clés</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Hover or select a photo to view full metadata.</source>
        <translation>Survolez ou sélectionnez une photo pour afficher toutes ses métadonnées.</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Métadonnées</translation>
    </message>
    <message>
        <source>All metadata</source>
        <translation>Toutes les métadonnées</translation>
    </message>
    <message>
        <source>Where the photo was taken</source>
        <translation>Lieu de la prise de vue</translation>
    </message>
    <message>
        <source>With &quot;%1&quot;</source>
        <translation>Avec &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&lt;i&gt;Preserve existing&lt;/i&gt;</source>
        <translation>&lt;i&gt;Conserver l&apos;existant&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Values of &quot;%1&quot; for this photo</source>
        <translation>Valeurs de &quot;%1&quot; pour cette photo</translation>
    </message>
    <message>
        <source>{metadata:%1} finds nothing</source>
        <extracomment>Do not translate {metadata:%1}</extracomment>
        <translation>{metadata:%1} ne trouve rien</translation>
    </message>
    <message>
        <source>{metadata:%1} reads %2</source>
        <extracomment>Do not translate {metadata:%1}</extracomment>
        <translation>{metadata:%1} donne %2</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Lieu</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Résumé</translation>
    </message>
    <message>
        <source>No metadata found.</source>
        <translation>Aucune métadonnée trouvée.</translation>
    </message>
    <message>
        <source>%1 tags</source>
        <translation>%1 balises</translation>
    </message>
</context>
<context>
    <name>MetadataTemplateEditorDialog</name>
    <message>
        <source>Common</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>IPTC Core and Extension</source>
        <translation>IPTC Core et Extension</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Edit Metadata Template</source>
        <translation>Modifier le modèle de métadonnées</translation>
    </message>
    <message>
        <source>Create Metadata Template</source>
        <translation>Créer un modèle de métadonnées</translation>
    </message>
    <message>
        <source>Template name</source>
        <translation>Nom du modèle</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Champs</translation>
    </message>
    <message>
        <source>Fill City, State, Country from GPS</source>
        <translation>Remplir Ville, État, Pays d&apos;après le GPS</translation>
    </message>
    <message>
        <source>City, State, Country and Country code of each photo from the town nearest its GPS</source>
        <translation>Ville, État, Pays et Code pays de chaque photo d&apos;après la localité la plus proche de sa position GPS</translation>
    </message>
    <message>
        <source>%1 value</source>
        <translation>Valeur de %1</translation>
    </message>
    <message>
        <source>Template preview</source>
        <translation>Aperçu du modèle</translation>
    </message>
    <message>
        <source>Blank values preserve existing metadata during apply.</source>
        <translation>Les valeurs vides conservent les métadonnées existantes lors du traitement.</translation>
    </message>
    <message>
        <source>Choose fields to build this template.</source>
        <translation>Choisissez les champs qui composent ce modèle.</translation>
    </message>
    <message>
        <source>Save Template</source>
        <translation>Enregistrer le modèle</translation>
    </message>
    <message>
        <source>Name before the apply</source>
        <translation>Nom avant le traitement</translation>
    </message>
    <message>
        <source>Name after the apply</source>
        <translation>Nom après le traitement</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Sequence number</source>
        <translation>Numéro de séquence</translation>
    </message>
    <message>
        <source>Sequence number, 3 digits (any width)</source>
        <translation>Numéro de séquence, 3 chiffres (largeur au choix)</translation>
    </message>
    <message>
        <source>Year taken</source>
        <translation>Année de prise de vue</translation>
    </message>
    <message>
        <source>Month taken</source>
        <translation>Mois de prise de vue</translation>
    </message>
    <message>
        <source>Day taken</source>
        <translation>Jour de prise de vue</translation>
    </message>
    <message>
        <source>Hour taken</source>
        <translation>Heure de prise de vue</translation>
    </message>
    <message>
        <source>Minute taken</source>
        <translation>Minute de prise de vue</translation>
    </message>
    <message>
        <source>Second taken</source>
        <translation>Seconde de prise de vue</translation>
    </message>
    <message>
        <source>Year applied</source>
        <translation>Année du traitement</translation>
    </message>
    <message>
        <source>Month applied</source>
        <translation>Mois du traitement</translation>
    </message>
    <message>
        <source>Day applied</source>
        <translation>Jour du traitement</translation>
    </message>
    <message>
        <source>Hour applied</source>
        <translation>Heure du traitement</translation>
    </message>
    <message>
        <source>Minute applied</source>
        <translation>Minute du traitement</translation>
    </message>
    <message>
        <source>Second applied</source>
        <translation>Seconde du traitement</translation>
    </message>
    <message>
        <source>Town where it was taken (from its GPS)</source>
        <translation>Ville de prise de vue (d&apos;après son GPS)</translation>
    </message>
    <message>
        <source>Region where it was taken</source>
        <translation>Région de prise de vue</translation>
    </message>
    <message>
        <source>Country where it was taken</source>
        <translation>Pays de prise de vue</translation>
    </message>
    <message>
        <source>Country code where it was taken</source>
        <translation>Code pays de prise de vue</translation>
    </message>
    <message>
        <source>A value of the photo&apos;s metadata</source>
        <translation>Une valeur des métadonnées de la photo</translation>
    </message>
    <message>
        <source>Insert a token: the value is filled in for each photo</source>
        <translation>Insérer un jeton&#xa0;: la valeur est renseignée pour chaque photo</translation>
    </message>
    <message>
        <source>Insert token into %1</source>
        <translation>Insérer un jeton dans %1</translation>
    </message>
    <message>
        <source>Tokens</source>
        <translation>Jetons</translation>
    </message>
    <message>
        <source>Preserve existing</source>
        <translation>Conserver l&apos;existant</translation>
    </message>
    <message>
        <source>Discard this new metadata template?</source>
        <translation>Abandonner ce nouveau modèle de métadonnées&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>%n field(s) will be written.</source>
        <translation>
            <numerusform>%n champ sera écrit.</numerusform>
            <numerusform>%n champs seront écrits.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n selected</source>
        <translation>
            <numerusform>%n sélectionné</numerusform>
            <numerusform>%n sélectionnés</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter a template name before saving.</source>
        <translation>Saisissez un nom de modèle avant d&apos;enregistrer.</translation>
    </message>
</context>
<context>
    <name>NoticeHost</name>
    <message>
        <source>Dismiss</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>PhotoBrowserController</name>
    <message>
        <source>Failed to read metadata for %1: %2</source>
        <translation>Échec de la lecture des métadonnées de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not open photo picker: %1</source>
        <translation>Impossible d&apos;ouvrir le sélecteur de photos&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>PhotoDelegate</name>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Preview unavailable</source>
        <translation>Aperçu indisponible</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Preview unavailable</source>
        <translation>Aperçu indisponible</translation>
    </message>
    <message>
        <source>selected</source>
        <extracomment>A photo&apos;s state, read after its name</extracomment>
        <translation>sélectionnée</translation>
    </message>
</context>
<context>
    <name>PhotoListView</name>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>%1 crashed</source>
        <translation>%1 s&apos;est arrêté brutalement</translation>
    </message>
    <message>
        <source>Asset not found: %1</source>
        <translation>Ressource introuvable&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>RenamePattern</name>
    <message>
        <source>a token inside a {metadata:KEY|...} fallback cannot hold another token</source>
        <extracomment>Keep {metadata:KEY|...} as it is</extracomment>
        <translation>un jeton dans une valeur de repli {metadata:KEY|...} ne peut pas contenir d&apos;autre jeton</translation>
    </message>
    <message>
        <source>a folder pattern is relative: it may not start with &quot;%1&quot;</source>
        <translation>un motif de dossier est relatif&#xa0;: il ne peut pas commencer par &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a folder pattern may not hold a &quot;.&quot; or &quot;..&quot; level</source>
        <translation>un motif de dossier ne peut pas contenir de niveau &quot;.&quot; ou &quot;..&quot;</translation>
    </message>
</context>
<context>
    <name>RenamePreviewPanel</name>
    <message>
        <source>Rename Preview</source>
        <translation>Aperçu du renommage</translation>
    </message>
    <message>
        <source>No selected photos yet.</source>
        <translation>Aucune photo sélectionnée pour l&apos;instant.</translation>
    </message>
    <message>
        <source>Rename preview rows</source>
        <translation>Lignes de l&apos;aperçu du renommage</translation>
    </message>
    <message>
        <source>Select photos to preview names</source>
        <translation>Sélectionnez des photos pour prévisualiser leurs noms</translation>
    </message>
    <message>
        <source>%1 selected · choose a naming convention</source>
        <translation>%1 sélectionnée(s) · choisissez une convention de nommage</translation>
    </message>
    <message>
        <source>%1 selected · %2</source>
        <translation>%1 sélectionnée(s) · %2</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message numerus="yes">
        <source>+ %n more file(s)</source>
        <translation>
            <numerusform>+ %n autre fichier</numerusform>
            <numerusform>+ %n autres fichiers</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenameRuleEditorDialog</name>
    <message>
        <source>Edit Rename Rule</source>
        <translation>Modifier la règle de renommage</translation>
    </message>
    <message>
        <source>Create Rename Rule</source>
        <translation>Créer une règle de renommage</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Règle</translation>
    </message>
    <message>
        <source>Rule name</source>
        <translation>Nom de la règle</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Motif</translation>
    </message>
    <message>
        <source>Example: {year}-{month}-{day}_{sequence:3}_{metadata:author}</source>
        <extracomment>Do not translate the tokens in braces</extracomment>
        <translation>Exemple&#xa0;: {year}-{month}-{day}_{sequence:3}_{metadata:author}</translation>
    </message>
    <message>
        <source>Folder pattern (optional)</source>
        <translation>Motif de dossier (facultatif)</translation>
    </message>
    <message>
        <source>Folder pattern</source>
        <translation>Motif de dossier</translation>
    </message>
    <message>
        <source>Sorts the photos into folders, one level per /: below the folder they are copied into, or below their own folder.</source>
        <translation>Range les photos dans des dossiers, un niveau par /&#xa0;: sous le dossier où elles sont copiées, ou sous leur propre dossier.</translation>
    </message>
    <message>
        <source>Date tokens</source>
        <translation>Jetons de date</translation>
    </message>
    <message>
        <source>When applied: the date and time of the apply.</source>
        <translation>Au traitement&#xa0;: la date et l&apos;heure du traitement.</translation>
    </message>
    <message>
        <source>Taken tokens</source>
        <translation>Jetons de prise de vue</translation>
    </message>
    <message>
        <source>When taken: each photo&apos;s capture time (its DateTimeOriginal, else its CreateDate, else its file time); the photos of a RAW+JPEG shot take the RAW&apos;s.</source>
        <translation>À la prise de vue&#xa0;: l&apos;heure de prise de vue de chaque photo (son DateTimeOriginal, sinon son CreateDate, sinon la date du fichier)&#xa0;; les photos d&apos;une prise de vue RAW+JPEG prennent celle du RAW.</translation>
    </message>
    <message>
        <source>Sequence tokens</source>
        <translation>Jetons de séquence</translation>
    </message>
    <message>
        <source>Place tokens</source>
        <translation>Jetons de lieu</translation>
    </message>
    <message>
        <source>Where taken: the town nearest each photo&apos;s GPS (its own, or the GPS track&apos;s), its region and country; {place:city|text} gives the text for a photo without GPS.</source>
        <translation>Lieu de prise de vue&#xa0;: la localité la plus proche de la position GPS de chaque photo (la sienne ou celle de la trace GPS), sa région et son pays&#xa0;; {place:city|text} donne le texte pour une photo sans GPS.</translation>
    </message>
    <message>
        <source>Metadata tokens</source>
        <translation>Jetons de métadonnées</translation>
    </message>
    <message>
        <source>A value of the photo&apos;s metadata; {metadata:key|text} gives the text when the photo has none.</source>
        <translation>Une valeur des métadonnées de la photo&#xa0;; {metadata:key|text} donne le texte quand la photo n&apos;en a pas.</translation>
    </message>
    <message>
        <source>Insert %1</source>
        <translation>Insérer %1</translation>
    </message>
    <message>
        <source>Live preview</source>
        <translation>Aperçu en direct</translation>
    </message>
    <message>
        <source>Save Rule</source>
        <translation>Enregistrer la règle</translation>
    </message>
    <message>
        <source>Discard this new rename rule?</source>
        <translation>Abandonner cette nouvelle règle de renommage&#xa0;?</translation>
    </message>
    <message>
        <source>Pattern cannot be empty.</source>
        <translation>Le motif ne peut pas être vide.</translation>
    </message>
    <message>
        <source>Add a sequence token to avoid duplicate filenames.</source>
        <translation>Ajoutez un jeton de séquence pour éviter les noms de fichiers en double.</translation>
    </message>
    <message>
        <source>Static text contains unsafe filename characters.</source>
        <translation>Le texte fixe contient des caractères déconseillés dans les noms de fichiers.</translation>
    </message>
    <message>
        <source>Line breaks, tabs and other control characters cannot be part of a file name.</source>
        <translation>Les sauts de ligne, tabulations et autres caractères de contrôle ne peuvent pas faire partie d&apos;un nom de fichier.</translation>
    </message>
    <message>
        <source>Preview contains duplicate output names.</source>
        <translation>L&apos;aperçu contient des noms de sortie en double.</translation>
    </message>
    <message>
        <source>{metadata:%1} finds nothing in the samples</source>
        <translation>{metadata:%1} ne trouve rien dans les exemples</translation>
    </message>
    <message>
        <source>{metadata:%1} reads %2 in the samples</source>
        <translation>{metadata:%1} donne %2 dans les exemples</translation>
    </message>
    <message>
        <source>Enter a rename rule name before saving.</source>
        <translation>Saisissez un nom de règle de renommage avant d&apos;enregistrer.</translation>
    </message>
    <message>
        <source>Enter a naming pattern before saving.</source>
        <translation>Saisissez un motif de nommage avant d&apos;enregistrer.</translation>
    </message>
</context>
<context>
    <name>RenameRun</name>
    <message>
        <source>Skipped %1: it is a symbolic link, which is never written through; the file it leads to was left alone</source>
        <translation>%1 ignoré&#xa0;: c&apos;est un lien symbolique, à travers lequel rien n&apos;est jamais écrit&#xa0;; le fichier vers lequel il pointe n&apos;a pas été modifié</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Fichier introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>Rename failed for %1</source>
        <translation>Échec du renommage de %1</translation>
    </message>
    <message>
        <source>the shot keeps its names</source>
        <translation>la prise de vue garde ses noms</translation>
    </message>
    <message>
        <source>Rename failed for %1: the folder %2 could not be made: %3</source>
        <translation>Échec du renommage de %1&#xa0;: le dossier %2 n&apos;a pas pu être créé&#xa0;: %3</translation>
    </message>
    <message>
        <source>Undo log could not be written: %1. %2 keeps its name.</source>
        <translation>Le journal d&apos;annulation n&apos;a pas pu être écrit&#xa0;: %1. %2 garde son nom.</translation>
    </message>
</context>
<context>
    <name>RootScaffold</name>
    <message>
        <source>Main</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Workflows</source>
        <translation>Flux</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Open documentation</source>
        <translation>Ouvrir la documentation</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Workflow defaults</source>
        <translation>Valeurs par défaut des flux</translation>
    </message>
    <message>
        <source>Default template</source>
        <translation>Modèle par défaut</translation>
    </message>
    <message>
        <source>Default naming convention</source>
        <translation>Convention de nommage par défaut</translation>
    </message>
    <message>
        <source>Metadata write mode</source>
        <translation>Mode d&apos;écriture des métadonnées</translation>
    </message>
    <message>
        <source>Replace all metadata</source>
        <translation>Remplacer toutes les métadonnées</translation>
    </message>
    <message>
        <source>Merge &amp; overwrite</source>
        <translation>Fusionner et écraser</translation>
    </message>
    <message>
        <source>Replace all clears what describes a photo before the template is written: title, description, keywords, creator, rights, rating, label, location and the other IPTC fields, in files and sidecars alike. What the camera recorded stays (capture time, exposure, maker notes, GPS), and so do the colour profile, the orientation and other programs&apos; develop settings. Undo puts back what it clears.</source>
        <translation>«&#xa0;Remplacer toutes les métadonnées&#xa0;» efface ce qui décrit une photo avant l&apos;écriture du modèle&#xa0;: titre, description, mots-clés, créateur, droits, note, étiquette, lieu et les autres champs IPTC, dans les fichiers comme dans les fichiers annexes. Ce que l&apos;appareil a enregistré est conservé (heure de prise de vue, exposition, notes du fabricant, GPS), de même que le profil colorimétrique, l&apos;orientation et les paramètres de développement d&apos;autres logiciels. Annuler rétablit ce qui a été effacé.</translation>
    </message>
    <message>
        <source>RAW metadata</source>
        <translation>Métadonnées RAW</translation>
    </message>
    <message>
        <source>XMP sidecar</source>
        <translation>Fichier annexe XMP</translation>
    </message>
    <message>
        <source>Inside the RAW file</source>
        <translation>Dans le fichier RAW</translation>
    </message>
    <message>
        <source>Sidecar name</source>
        <translation>Nom du fichier annexe</translation>
    </message>
    <message>
        <source>The name a new sidecar gets. A sidecar that exists under either name is the one written.</source>
        <translation>Nom donné à un nouveau fichier annexe. Si un fichier annexe existe déjà sous l&apos;un des deux noms, c&apos;est lui qui est écrit.</translation>
    </message>
    <message>
        <source>Video times</source>
        <translation>Heures des vidéos</translation>
    </message>
    <message>
        <source>UTC, shown in this computer&apos;s time zone (phones)</source>
        <translation>UTC, affiché dans le fuseau horaire de cet ordinateur (téléphones)</translation>
    </message>
    <message>
        <source>The camera&apos;s local time</source>
        <translation>Heure locale de l&apos;appareil</translation>
    </message>
    <message>
        <source>How the QuickTime times of MOV and MP4 videos are read: UTC by the format&apos;s rule, as phones write them, or the local time many cameras write instead.</source>
        <translation>Manière de lire les heures QuickTime des vidéos MOV et MP4&#xa0;: en UTC selon la règle du format, comme les écrivent les téléphones, ou en heure locale, comme l&apos;écrivent de nombreux appareils photo.</translation>
    </message>
    <message>
        <source>Keep RAW+JPEG pairs together</source>
        <translation>Garder ensemble les paires RAW+JPEG</translation>
    </message>
    <message>
        <source>Photos of one shot (IMG_0001.CR2 and IMG_0001.JPG) get one name and number.</source>
        <translation>Les photos d&apos;une même prise de vue (IMG_0001.CR2 et IMG_0001.JPG) reçoivent le même nom et le même numéro.</translation>
    </message>
    <message>
        <source>Photo browser</source>
        <translation>Navigateur de photos</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Grid thumbnail size</source>
        <translation>Taille des vignettes de la grille</translation>
    </message>
    <message>
        <source>Safety &amp; errors</source>
        <translation>Sécurité et erreurs</translation>
    </message>
    <message>
        <source>Show Apply confirmation</source>
        <translation>Confirmer avant d&apos;appliquer</translation>
    </message>
    <message>
        <source>Warn before changing files, names, and metadata.</source>
        <translation>Avertir avant de modifier les fichiers, les noms et les métadonnées.</translation>
    </message>
    <message>
        <source>Show full errors immediately</source>
        <translation>Afficher aussitôt le détail des erreurs</translation>
    </message>
    <message>
        <source>Default off. Quietly flags errors and saves details here.</source>
        <translation>Désactivé par défaut. Les erreurs sont signalées discrètement et leur détail est enregistré ici.</translation>
    </message>
    <message>
        <source>Undo Last Apply</source>
        <translation>Annuler le dernier traitement</translation>
    </message>
    <message>
        <source>The app keeps the last 20.</source>
        <translation>L&apos;application conserve les 20 derniers.</translation>
    </message>
    <message>
        <source>No errors logged yet.</source>
        <translation>Aucune erreur enregistrée pour l&apos;instant.</translation>
    </message>
    <message>
        <source>Error log</source>
        <translation>Journal des erreurs</translation>
    </message>
    <message>
        <source>Copy Error Log</source>
        <translation>Copier le journal des erreurs</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>Effacer le journal</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>Modifier %1</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>Theme preset</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>System theme</source>
        <translation>Thème du système</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Thème clair</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Thème sombre</translation>
    </message>
    <message>
        <source>Navy blue theme</source>
        <translation>Thème bleu marine</translation>
    </message>
    <message>
        <source>Charcoal gray theme</source>
        <translation>Thème gris anthracite</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Metadata is read and written by ExifTool (Phil Harvey). Place names: GeoNames (geonames.org), CC BY 4.0. Map outlines: Natural Earth, public domain.</source>
        <translation>Les métadonnées sont lues et écrites par ExifTool (Phil Harvey). Noms de lieux&#xa0;: GeoNames (geonames.org), CC BY 4.0. Contours des cartes&#xa0;: Natural Earth, domaine public.</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Copy Bug Details</source>
        <translation>Copier les détails du bogue</translation>
    </message>
    <message>
        <source>Report Issue</source>
        <translation>Signaler un problème</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Grid thumbnail size: %1</source>
        <translation>Taille des vignettes de la grille&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>Last %n error(s)</source>
        <translation>
            <numerusform>%n dernière erreur</numerusform>
            <numerusform>%n dernières erreurs</numerusform>
        </translation>
    </message>
    <message>
        <source>Error log copied to clipboard.</source>
        <translation>Journal des erreurs copié dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Bug report details copied to clipboard.</source>
        <translation>Détails du rapport de bogue copiés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>The language of the window and the command line, from the next start</source>
        <translation>Langue de la fenêtre et de la ligne de commande, à partir du prochain démarrage</translation>
    </message>
    <message>
        <source>A new language applies at the next start.</source>
        <translation>La nouvelle langue sera appliquée au prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>ShortcutCaptureDialog</name>
    <message>
        <source>Set %1 Shortcut</source>
        <translation>Définir le raccourci «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Press the key combination you want to use.</source>
        <translation>Appuyez sur la combinaison de touches à utiliser.</translation>
    </message>
    <message>
        <source>Waiting for shortcut…</source>
        <translation>En attente du raccourci…</translation>
    </message>
    <message>
        <source>Esc cancels. Shortcuts work in the Main pictures section.</source>
        <translation>Échap pour annuler. Les raccourcis fonctionnent dans la section des photos de l&apos;Accueil.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Tout désélectionner</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Supprimer la sélection</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Pick Photos</source>
        <translation>Choisir des photos</translation>
    </message>
    <message>
        <source>Key</source>
        <extracomment>A key that has no name of its own, after the modifiers held with it (&quot;Ctrl+Key&quot;)</extracomment>
        <translation>Touche</translation>
    </message>
</context>
<context>
    <name>ShotNames</name>
    <message>
        <source>no &quot;%1&quot; in the metadata of %2; {metadata:%1} was left empty</source>
        <extracomment>Keep {metadata:%1} as it is</extracomment>
        <translation>aucun &quot;%1&quot; dans les métadonnées de %2&#xa0;; {metadata:%1} a été laissé vide</translation>
    </message>
    <message>
        <source>%1 has no GPS position, or no town within 50 km of it; its {place:...} tokens were left empty</source>
        <extracomment>Keep {place:...} as it is</extracomment>
        <translation>%1 n&apos;a pas de position GPS, ou aucune ville à moins de 50 km&#xa0;; ses jetons {place:...} ont été laissés vides</translation>
    </message>
    <message>
        <source>the template&apos;s %1</source>
        <extracomment>%1 is a field of the template, as XMP.Creator</extracomment>
        <translation>le champ %1 du modèle</translation>
    </message>
</context>
<context>
    <name>ShotPlacement</name>
    <message>
        <source>%1 could not be put back and is now %2 (%3)</source>
        <translation>%1 n&apos;a pas pu être rétabli et est désormais %2 (%3)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>%1 is how the failure starts (&quot;Rename failed for IMG_1.CR2&quot;), %2 why</extracomment>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1: %2 could not be moved to %3: %4; %5</source>
        <translation>%1&#xa0;: %2 n&apos;a pas pu être déplacé vers %3&#xa0;: %4&#xa0;; %5</translation>
    </message>
    <message>
        <source>the name was taken meanwhile</source>
        <translation>le nom a été pris entre-temps</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>skipped: %1 (no such file)</source>
        <translation>ignoré&#xa0;: %1 (fichier introuvable)</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Introuvable&#xa0;: %1</translation>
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
        <translation>%1 et %2</translation>
    </message>
</context>
<context>
    <name>TrackLoader</name>
    <message>
        <source>No GPS track file %1</source>
        <translation>Fichier de trace GPS introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder: %1</source>
        <translation>Impossible de créer un dossier temporaire&#xa0;: %1</translation>
    </message>
    <message>
        <source>ExifTool could not read the GPS tracks: %1</source>
        <translation>ExifTool n&apos;a pas pu lire les traces GPS&#xa0;: %1</translation>
    </message>
    <message>
        <source>it cannot be opened</source>
        <translation>impossible de l&apos;ouvrir</translation>
    </message>
    <message>
        <source>it holds no track points ExifTool can read</source>
        <translation>il ne contient aucun point de trace lisible par ExifTool</translation>
    </message>
    <message>
        <source>it is not a track ExifTool can read</source>
        <translation>ce n&apos;est pas une trace lisible par ExifTool</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>il est vide</translation>
    </message>
    <message>
        <source>No GPS points could be read from %1: %2</source>
        <translation>Aucun point GPS n&apos;a pu être lu dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>No GPS points could be read from %1</source>
        <translation>Aucun point GPS n&apos;a pu être lu dans %1</translation>
    </message>
</context>
<context>
    <name>UndoData</name>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Impossible de créer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot read %1 to keep it for undo</source>
        <translation>Impossible de lire %1 pour le conserver en vue de l&apos;annulation</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot read %1 to keep it for undo: %2</source>
        <translation>Impossible de lire %1 pour le conserver en vue de l&apos;annulation&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 changed while it was kept for undo</source>
        <translation>%1 a été modifié pendant sa conservation pour l&apos;annulation</translation>
    </message>
    <message>
        <source>it holds %1 of the %2 bytes its record names</source>
        <translation>il contient %1 des %2 octets indiqués par son enregistrement</translation>
    </message>
    <message>
        <source>its entry at byte %1 is damaged</source>
        <translation>son entrée à l&apos;octet %1 est endommagée</translation>
    </message>
    <message>
        <source>its entry at byte %1 is cut short</source>
        <translation>son entrée à l&apos;octet %1 est tronquée</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2)</source>
        <translation>impossible de lire %1 (%2)</translation>
    </message>
    <message>
        <source>its undo data cannot be read (%1)</source>
        <translation>ses données d&apos;annulation sont illisibles (%1)</translation>
    </message>
    <message>
        <source>its undo data is cut short</source>
        <translation>ses données d&apos;annulation sont tronquées</translation>
    </message>
    <message>
        <source>its undo data is damaged (%1: the kept bytes do not match their checksum)</source>
        <translation>ses données d&apos;annulation sont endommagées (%1&#xa0;: les octets conservés ne correspondent pas à leur somme de contrôle)</translation>
    </message>
    <message>
        <source>its image data changed since the apply</source>
        <translation>ses données d&apos;image ont changé depuis le traitement</translation>
    </message>
</context>
<context>
    <name>UndoFlow</name>
    <message numerus="yes">
        <source>The apply of %1 changed %n photo(s), of which %2 were renamed.</source>
        <translation>
            <numerusform>Le traitement du %1 a modifié %n photo, dont %2 renommée(s).</numerusform>
            <numerusform>Le traitement du %1 a modifié %n photos, dont %2 renommée(s).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> Their old names will be put back, and the metadata of %n photo(s) as it was before the apply.</source>
        <translation>
            <numerusform> Leurs anciens noms seront rétablis, ainsi que les métadonnées de %n photo telles qu&apos;elles étaient avant le traitement.</numerusform>
            <numerusform> Leurs anciens noms seront rétablis, ainsi que les métadonnées de %n photos telles qu&apos;elles étaient avant le traitement.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The apply of %1 made %n file(s) in %2. The copies will be removed, with the folders it made once they are empty; a copy changed since, or whose original is no longer where it was copied from, is kept. The photos it copied from are not touched.</source>
        <translation>
            <numerusform>Le traitement du %1 a créé %n fichier dans %2. Les copies seront supprimées, ainsi que les dossiers créés par ce traitement une fois vides&#xa0;; une copie modifiée depuis, ou dont l&apos;original n&apos;est plus à l&apos;endroit d&apos;où elle a été copiée, est conservée. Les photos d&apos;origine restent intactes.</numerusform>
            <numerusform>Le traitement du %1 a créé %n fichiers dans %2. Les copies seront supprimées, ainsi que les dossiers créés par ce traitement une fois vides&#xa0;; une copie modifiée depuis, ou dont l&apos;original n&apos;est plus à l&apos;endroit d&apos;où elle a été copiée, est conservée. Les photos d&apos;origine restent intactes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo last apply</source>
        <translation>Annuler le dernier traitement</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler le traitement</translation>
    </message>
    <message>
        <source>Waiting for the apply in %1 to finish...</source>
        <translation>En attente de la fin du traitement dans %1...</translation>
    </message>
    <message>
        <source>Cannot undo: %1</source>
        <translation>Annulation impossible&#xa0;: %1</translation>
    </message>
    <message>
        <source>Completed with warning(s). Details are saved in Settings.</source>
        <translation>Terminé avec avertissement(s). Les détails sont enregistrés dans les Paramètres.</translation>
    </message>
    <message numerus="yes">
        <source>Completed with %n warning(s).</source>
        <translation>
            <numerusform>Terminé avec %n avertissement.</numerusform>
            <numerusform>Terminé avec %n avertissements.</numerusform>
        </translation>
    </message>
    <message>
        <source>View</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>UndoService</name>
    <message>
        <source>Refused %1 -&gt; %2: not two paths in one folder</source>
        <translation>%1 -&gt; %2 refusé&#xa0;: les deux chemins ne sont pas dans le même dossier</translation>
    </message>
    <message>
        <source>Refused %1 -&gt; %2: not a photo or its sidecar</source>
        <translation>%1 -&gt; %2 refusé&#xa0;: ni une photo ni son fichier annexe</translation>
    </message>
    <message>
        <source>Refused to write %1: not a photo or sidecar of the apply</source>
        <translation>Écriture de %1 refusée&#xa0;: ni une photo ni un fichier annexe du traitement</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(aucun)</translation>
    </message>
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
            <numerusform>%n fichier annexe</numerusform>
            <numerusform>%n fichiers annexes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n companion file(s)</source>
        <translation>
            <numerusform>%n fichier associé</numerusform>
            <numerusform>%n fichiers associés</numerusform>
        </translation>
    </message>
    <message>
        <source>Would remove the copies of %1.</source>
        <extracomment>%1 lists what was copied: &quot;4 photo(s) and 1 sidecar(s)&quot;</extracomment>
        <translation>Les copies de %1 seraient supprimées.</translation>
    </message>
    <message>
        <source>Removed the copies of %1.</source>
        <translation>Les copies de %1 ont été supprimées.</translation>
    </message>
    <message numerus="yes">
        <source>Would remove the copies of %1; would keep %n (see the warnings).</source>
        <translation>
            <numerusform>Les copies de %1 seraient supprimées&#xa0;; %n serait conservée (voir les avertissements).</numerusform>
            <numerusform>Les copies de %1 seraient supprimées&#xa0;; %n seraient conservées (voir les avertissements).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed the copies of %1; kept %n (see the warnings).</source>
        <translation>
            <numerusform>Les copies de %1 ont été supprimées&#xa0;; %n a été conservée (voir les avertissements).</numerusform>
            <numerusform>Les copies de %1 ont été supprimées&#xa0;; %n ont été conservées (voir les avertissements).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would restore %n photo(s).</source>
        <translation>
            <numerusform>%n photo serait restaurée.</numerusform>
            <numerusform>%n photos seraient restaurées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n photo(s).</source>
        <translation>
            <numerusform>%n photo restaurée.</numerusform>
            <numerusform>%n photos restaurées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would restore %n photo(s) and %1.</source>
        <extracomment>%1 is &quot;5 sidecar(s)&quot;</extracomment>
        <translation>
            <numerusform>%n photo et %1 seraient restaurés.</numerusform>
            <numerusform>%n photos et %1 seraient restaurés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n photo(s) and %1.</source>
        <translation>
            <numerusform>%n photo et %1 restaurés.</numerusform>
            <numerusform>%n photos et %1 restaurés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Would remove the sidecar the apply created.</source>
        <translation>Le fichier annexe créé par le traitement serait supprimé.</translation>
    </message>
    <message>
        <source>Removed the sidecar the apply created.</source>
        <translation>Le fichier annexe créé par le traitement a été supprimé.</translation>
    </message>
    <message numerus="yes">
        <source>Would remove the %n sidecars the apply created.</source>
        <translation>
            <numerusform>%n fichier annexe créé par le traitement serait supprimé.</numerusform>
            <numerusform>Les %n fichiers annexes créés par le traitement seraient supprimés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed the %n sidecars the apply created.</source>
        <translation>
            <numerusform>%n fichier annexe créé par le traitement a été supprimé.</numerusform>
            <numerusform>Les %n fichiers annexes créés par le traitement ont été supprimés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Would put back the metadata of %n photo(s).</source>
        <translation>
            <numerusform>Les métadonnées de %n photo seraient rétablies.</numerusform>
            <numerusform>Les métadonnées de %n photos seraient rétablies.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put back the metadata of %n photo(s).</source>
        <translation>
            <numerusform>Les métadonnées de %n photo ont été rétablies.</numerusform>
            <numerusform>Les métadonnées de %n photos ont été rétablies.</numerusform>
        </translation>
    </message>
    <message>
        <source>The apply record %1 cannot be read (%2), so nothing was undone; move it out of %3 to undo the applies before it</source>
        <translation>L&apos;enregistrement de traitement %1 est illisible (%2), rien n&apos;a donc été annulé&#xa0;; déplacez-le hors de %3 pour annuler les traitements antérieurs</translation>
    </message>
    <message>
        <source>The older apply record %1 cannot be read (%2)</source>
        <translation>L&apos;enregistrement de traitement plus ancien %1 est illisible (%2)</translation>
    </message>
    <message>
        <source>No apply has been recorded yet (%1 does not exist).</source>
        <translation>Aucun traitement n&apos;a encore été enregistré (%1 n&apos;existe pas).</translation>
    </message>
    <message>
        <source>The older applies are no longer kept (the last %1 are).</source>
        <translation>Les traitements plus anciens ne sont plus conservés (seuls les %1 derniers le sont).</translation>
    </message>
    <message>
        <source>Every recorded apply has been undone.</source>
        <translation>Tous les traitements enregistrés ont été annulés.</translation>
    </message>
    <message>
        <source>Another apply was recorded meanwhile, so nothing was undone: %1</source>
        <translation>Un autre traitement a été enregistré entre-temps, rien n&apos;a donc été annulé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 is taken; %2 keeps its name</source>
        <translation>Le nom %1 est déjà pris&#xa0;; %2 conserve son nom</translation>
    </message>
    <message>
        <source>Refused %1 -&gt; %2: not a regular file</source>
        <translation>%1 -&gt; %2 refusé&#xa0;: ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Could not rename %1 back to %2: %3</source>
        <translation>Impossible de redonner à %1 le nom %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>The apply could not be marked as undone (%1), so the next undo takes it again</source>
        <translation>Le traitement n&apos;a pas pu être marqué comme annulé (%1), la prochaine annulation le reprendra donc</translation>
    </message>
    <message>
        <source>%1 would be kept: %2 (undo --force removes it)</source>
        <translation>%1 serait conservé&#xa0;: %2 (undo --force le supprime)</translation>
    </message>
    <message>
        <source>%1 was kept: %2 (undo --force removes it)</source>
        <translation>%1 a été conservé&#xa0;: %2 (undo --force le supprime)</translation>
    </message>
    <message>
        <source>Refused to remove %1: not a copy of the run</source>
        <translation>Suppression de %1 refusée&#xa0;: ce n&apos;est pas une copie du traitement</translation>
    </message>
    <message>
        <source>%1 is not a file; it was left alone</source>
        <translation>%1 n&apos;est pas un fichier&#xa0;; il n&apos;a pas été touché</translation>
    </message>
    <message>
        <source>what it held when copied is not recorded, so it cannot be told unchanged</source>
        <translation>son contenu au moment de la copie n&apos;a pas été enregistré&#xa0;: impossible de savoir s&apos;il est inchangé</translation>
    </message>
    <message>
        <source>it was changed since it was copied</source>
        <translation>il a été modifié depuis sa copie</translation>
    </message>
    <message>
        <source>what its original held is not recorded</source>
        <translation>le contenu de son original n&apos;a pas été enregistré</translation>
    </message>
    <message>
        <source>its original is no longer on the card (%1 is gone)</source>
        <translation>son original n&apos;est plus sur la carte (%1 a disparu)</translation>
    </message>
    <message>
        <source>its original %1 changed since it was copied</source>
        <translation>son original %1 a changé depuis la copie</translation>
    </message>
    <message>
        <source>%1 would be kept: its photo was kept</source>
        <translation>%1 serait conservé&#xa0;: sa photo a été conservée</translation>
    </message>
    <message>
        <source>%1 was kept: its photo was kept</source>
        <translation>%1 a été conservé&#xa0;: sa photo a été conservée</translation>
    </message>
    <message>
        <source>Could not remove %1</source>
        <translation>Impossible de supprimer %1</translation>
    </message>
    <message>
        <source>The import index still names the removed copies: %1</source>
        <translation>L&apos;index d&apos;importation mentionne encore les copies supprimées&#xa0;: %1</translation>
    </message>
    <message>
        <source>The metadata of %1 cannot be put back: its undo data is damaged (%2: %3)</source>
        <translation>Les métadonnées de %1 ne peuvent pas être rétablies&#xa0;: ses données d&apos;annulation sont endommagées (%2&#xa0;: %3)</translation>
    </message>
    <message>
        <source>an entry does not match its checksum</source>
        <translation>une entrée ne correspond pas à sa somme de contrôle</translation>
    </message>
    <message>
        <source>The undo data %1 is damaged (%2)</source>
        <translation>Les données d&apos;annulation %1 sont endommagées (%2)</translation>
    </message>
    <message>
        <source>%1 was changed since the apply, so its metadata was left as it is (undo --force puts it back)</source>
        <translation>%1 a été modifié depuis le traitement, ses métadonnées ont donc été laissées telles quelles (undo --force les rétablit)</translation>
    </message>
    <message>
        <source>What the apply left in %1 was not recorded, so a later edit cannot be told apart; its metadata was left as it is (undo --force puts it back)</source>
        <translation>Ce que le traitement a laissé dans %1 n&apos;a pas été enregistré, une modification ultérieure ne peut donc pas être distinguée&#xa0;; ses métadonnées ont été laissées telles quelles (undo --force les rétablit)</translation>
    </message>
    <message>
        <source>%1 is not a file; its metadata was left alone</source>
        <translation>%1 n&apos;est pas un fichier&#xa0;; ses métadonnées n&apos;ont pas été touchées</translation>
    </message>
    <message>
        <source>%1 is gone; its metadata cannot be put back</source>
        <translation>%1 a disparu&#xa0;; ses métadonnées ne peuvent pas être rétablies</translation>
    </message>
    <message>
        <source>The metadata of %1 cannot be put back: %2</source>
        <translation>Les métadonnées de %1 ne peuvent pas être rétablies&#xa0;: %2</translation>
    </message>
    <message>
        <source>its undo data cannot be read (%1)</source>
        <translation>ses données d&apos;annulation sont illisibles (%1)</translation>
    </message>
    <message>
        <source>%1 does not read back as before the apply</source>
        <translation>La relecture de %1 ne correspond pas à l&apos;état d&apos;avant le traitement</translation>
    </message>
    <message>
        <source>%1: %2 reads %3 after the undo, %4 before the apply</source>
        <translation>%1&#xa0;: %2 vaut %3 après l&apos;annulation, %4 avant le traitement</translation>
    </message>
</context>
<context>
    <name>VerifiedCopy</name>
    <message>
        <source>the file changed while it was copied</source>
        <translation>le fichier a changé pendant sa copie</translation>
    </message>
    <message>
        <source>the copy does not read back as the file</source>
        <translation>la relecture de la copie ne correspond pas au fichier</translation>
    </message>
</context>
<context>
    <name>WebPage</name>
    <message>
        <source>Could not open browser. Link copied to clipboard.</source>
        <translation>Impossible d&apos;ouvrir le navigateur. Lien copié dans le presse-papiers.</translation>
    </message>
</context>
<context>
    <name>WorkflowBar</name>
    <message>
        <source>Metadata template</source>
        <translation>Modèle de métadonnées</translation>
    </message>
    <message>
        <source>Naming convention</source>
        <translation>Convention de nommage</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Clock shift: off</source>
        <translation>Décalage d&apos;horloge&#xa0;: désactivé</translation>
    </message>
    <message>
        <source>Shift the capture times of the photos, for a camera clock that was wrong</source>
        <translation>Décaler l&apos;heure de prise de vue des photos, pour un appareil dont l&apos;horloge était mal réglée</translation>
    </message>
    <message>
        <source>Add GPS track...</source>
        <translation>Ajouter une trace GPS...</translation>
    </message>
    <message>
        <source>Write where each photo was taken, from a GPS track of the trip</source>
        <translation>Écrire où chaque photo a été prise, d&apos;après une trace GPS du voyage</translation>
    </message>
    <message>
        <source>Rename in place</source>
        <translation>Renommer sur place</translation>
    </message>
    <message>
        <source>Rename and write the photos where they are</source>
        <translation>Renommer les photos et écrire leurs métadonnées là où elles se trouvent</translation>
    </message>
    <message>
        <source>Copy to %1</source>
        <translation>Copier dans %1</translation>
    </message>
    <message>
        <source>Copy the photos into %1, and back them up to %2</source>
        <translation>Copier les photos dans %1 et les sauvegarder dans %2</translation>
    </message>
    <message>
        <source>Copy the photos into %1</source>
        <translation>Copier les photos dans %1</translation>
    </message>
    <message>
        <source>Copy to folder...</source>
        <translation>Copier dans un dossier...</translation>
    </message>
    <message>
        <source>Also back up to...</source>
        <translation>Sauvegarder aussi dans...</translation>
    </message>
    <message>
        <source>Copy each photo into a second folder too, checked there on its own</source>
        <translation>Copier aussi chaque photo dans un second dossier, où elle est vérifiée séparément</translation>
    </message>
    <message>
        <source>No backup</source>
        <translation>Pas de sauvegarde</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>%1, dates</source>
        <translation>%1, dates</translation>
    </message>
    <message>
        <source>Clock shift: %1, dates corrected</source>
        <translation>Décalage d&apos;horloge&#xa0;: %1, dates corrigées</translation>
    </message>
    <message>
        <source>Clock shift: %1</source>
        <translation>Décalage d&apos;horloge&#xa0;: %1</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>GPS: %1</source>
        <translation>GPS&#xa0;: %1</translation>
    </message>
    <message>
        <source>GPS: %1 tracks</source>
        <translation>GPS&#xa0;: %1 traces</translation>
    </message>
</context>
<context>
    <name>WorkflowEditorDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Discard changes to &apos;%1&apos;?</source>
        <translation>Abandonner les modifications de &quot;%1&quot;&#xa0;?</translation>
    </message>
    <message>
        <source>Discard changes?</source>
        <translation>Abandonner les modifications&#xa0;?</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <translation>Continuer à modifier</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Abandonner</translation>
    </message>
</context>
<context>
    <name>WorkflowLibraryScreen</name>
    <message>
        <source>Search Metadata Templates</source>
        <translation>Rechercher des modèles de métadonnées</translation>
    </message>
    <message>
        <source>New Template</source>
        <translation>Nouveau modèle</translation>
    </message>
    <message>
        <source>No metadata templates yet</source>
        <translation>Aucun modèle de métadonnées pour l&apos;instant</translation>
    </message>
    <message>
        <source>Create reusable metadata presets for titles, descriptions, keywords, copyright, and creators.</source>
        <translation>Créez des préréglages de métadonnées réutilisables pour les titres, descriptions, mots-clés, droits d&apos;auteur et créateurs.</translation>
    </message>
    <message>
        <source>Create Template</source>
        <translation>Créer un modèle</translation>
    </message>
    <message>
        <source>Delete template &quot;%1&quot;?</source>
        <translation>Supprimer le modèle &quot;%1&quot;&#xa0;?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now the default metadata template.</source>
        <translation>&quot;%1&quot; est désormais le modèle de métadonnées par défaut.</translation>
    </message>
    <message>
        <source>Duplicate template</source>
        <translation>Dupliquer le modèle</translation>
    </message>
    <message>
        <source>Export metadata template</source>
        <translation>Exporter le modèle de métadonnées</translation>
    </message>
    <message>
        <source>Template exported: %1</source>
        <translation>Modèle exporté&#xa0;: %1</translation>
    </message>
    <message>
        <source>Export all metadata templates</source>
        <translation>Exporter tous les modèles de métadonnées</translation>
    </message>
    <message>
        <source>Search Rename Rules</source>
        <translation>Rechercher des règles de renommage</translation>
    </message>
    <message>
        <source>New Rule</source>
        <translation>Nouvelle règle</translation>
    </message>
    <message>
        <source>No rename rules yet</source>
        <translation>Aucune règle de renommage pour l&apos;instant</translation>
    </message>
    <message>
        <source>Create naming patterns that turn batches into predictable, organized filenames.</source>
        <translation>Créez des schémas de nommage qui donnent à vos lots des noms de fichiers prévisibles et ordonnés.</translation>
    </message>
    <message>
        <source>Create Rule</source>
        <translation>Créer une règle</translation>
    </message>
    <message>
        <source>Delete rename rule &quot;%1&quot;?</source>
        <translation>Supprimer la règle de renommage &quot;%1&quot;&#xa0;?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now the default naming convention.</source>
        <translation>&quot;%1&quot; est désormais la convention de nommage par défaut.</translation>
    </message>
    <message>
        <source>Duplicate rename rule</source>
        <translation>Dupliquer la règle de renommage</translation>
    </message>
    <message>
        <source>Export rename rule</source>
        <translation>Exporter la règle de renommage</translation>
    </message>
    <message>
        <source>Rename rule exported: %1</source>
        <translation>Règle de renommage exportée&#xa0;: %1</translation>
    </message>
    <message>
        <source>Export all rename rules</source>
        <translation>Exporter toutes les règles de renommage</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Métadonnées</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommage</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Export All</source>
        <translation>Tout exporter</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Effacer la recherche</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>No templates match &quot;%1&quot;</source>
        <translation>Aucun modèle ne correspond à &quot;%1&quot;</translation>
    </message>
    <message>
        <source>No rules match &quot;%1&quot;</source>
        <translation>Aucune règle ne correspond à &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Check the spelling, or clear the search to see them all.</source>
        <translation>Vérifiez l&apos;orthographe, ou effacez la recherche pour tout afficher.</translation>
    </message>
    <message>
        <source>Clear Search</source>
        <translation>Effacer la recherche</translation>
    </message>
    <message>
        <source>No favourite templates yet</source>
        <translation>Aucun modèle favori pour l&apos;instant</translation>
    </message>
    <message>
        <source>No favourite rules yet</source>
        <translation>Aucune règle favorite pour l&apos;instant</translation>
    </message>
    <message>
        <source>Mark one with its star to find it here.</source>
        <translation>Cliquez sur l&apos;étoile d&apos;un élément pour le retrouver ici.</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Tout afficher</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A step that failed, and why</extracomment>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not save the template &quot;%1&quot;</source>
        <translation>Impossible d&apos;enregistrer le modèle &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Could not save the rename rule &quot;%1&quot;</source>
        <translation>Impossible d&apos;enregistrer la règle de renommage &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Confirm delete</source>
        <translation>Confirmer la suppression</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Copy of %1</source>
        <translation>Copie de %1</translation>
    </message>
    <message>
        <source>Could not complete the action on &quot;%1&quot;</source>
        <translation>Impossible d&apos;effectuer l&apos;action sur &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Could not change the favourite mark</source>
        <translation>Impossible de modifier le statut de favori</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. What should happen?</source>
        <translation>&quot;%1&quot; existe déjà. Que faire&#xa0;?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Garder les deux</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Échec de l&apos;importation</translation>
    </message>
    <message>
        <source>Import failed, nothing was imported</source>
        <translation>Échec de l&apos;importation, rien n&apos;a été importé</translation>
    </message>
    <message numerus="yes">
        <source>Importing %1 of %n metadata templates...</source>
        <translation>
            <numerusform>Importation du modèle de métadonnées %1 sur %n...</numerusform>
            <numerusform>Importation du modèle de métadonnées %1 sur %n...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Importing %1 of %n rename rules...</source>
        <translation>
            <numerusform>Importation de la règle de renommage %1 sur %n...</numerusform>
            <numerusform>Importation de la règle de renommage %1 sur %n...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import stopped after %n metadata templates</source>
        <translation>
            <numerusform>Importation arrêtée après %n modèle de métadonnées</numerusform>
            <numerusform>Importation arrêtée après %n modèles de métadonnées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import stopped after %n rename rules</source>
        <translation>
            <numerusform>Importation arrêtée après %n règle de renommage</numerusform>
            <numerusform>Importation arrêtée après %n règles de renommage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata templates imported (%1 skipped)</source>
        <translation>
            <numerusform>%n modèle de métadonnées importé (%1 ignoré(s))</numerusform>
            <numerusform>%n modèles de métadonnées importés (%1 ignoré(s))</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename rules imported (%1 skipped)</source>
        <translation>
            <numerusform>%n règle de renommage importée (%1 ignorée(s))</numerusform>
            <numerusform>%n règles de renommage importées (%1 ignorée(s))</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n metadata templates imported</source>
        <translation>
            <numerusform>%n modèle de métadonnées importé</numerusform>
            <numerusform>%n modèles de métadonnées importés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rename rules imported</source>
        <translation>
            <numerusform>%n règle de renommage importée</numerusform>
            <numerusform>%n règles de renommage importées</numerusform>
        </translation>
    </message>
    <message>
        <source>Exported metadata templates: %1</source>
        <translation>Modèles de métadonnées exportés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Exported rename rules: %1</source>
        <translation>Règles de renommage exportées&#xa0;: %1</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Échec de l&apos;exportation</translation>
    </message>
</context>
<context>
    <name>WorkflowRecords</name>
    <message>
        <source>not a JSON object</source>
        <translation>ce n&apos;est pas un objet JSON</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not text</source>
        <translation>&quot;%1&quot; n&apos;est pas du texte</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a boolean</source>
        <translation>&quot;%1&quot; n&apos;est pas un booléen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an object</source>
        <translation>&quot;%1&quot; n&apos;est pas un objet</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a value that is not text</source>
        <translation>&quot;%1&quot; contient une valeur qui n&apos;est pas du texte</translation>
    </message>
    <message>
        <source>&quot;name&quot; is missing</source>
        <extracomment>&quot;name&quot; is a key of the file: keep it as it is</extracomment>
        <translation>&quot;name&quot; est absent</translation>
    </message>
    <message>
        <source>&quot;fields&quot; is missing</source>
        <extracomment>&quot;fields&quot; is a key of the file: keep it as it is</extracomment>
        <translation>&quot;fields&quot; est absent</translation>
    </message>
</context>
</TS>
