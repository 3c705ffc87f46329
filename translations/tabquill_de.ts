<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DialogCommands</name>
    <message>
        <source>Delete file(s)</source>
        <translation>Datei(en) löschen</translation>
    </message>
    <message>
        <source>Delete %1?</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>It goes to the trash.</source>
        <translation>Sie kommt in den Papierkorb.</translation>
    </message>
    <message>
        <source>The trash cannot take it: it is deleted for good.</source>
        <translation>Der Papierkorb kann sie nicht aufnehmen: Sie wird endgültig gelöscht.</translation>
    </message>
    <message>
        <source>Unable to delete %1.</source>
        <translation>%1 kann nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Untitled %1</source>
        <translation>Unbenannt %1</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>The name is not valid UTF-8 text; no file of this name exists.</source>
        <translation>Der Name ist kein gültiger UTF-8-Text; eine Datei dieses Namens gibt es nicht.</translation>
    </message>
    <message>
        <source>No    new    or unmodified tabs left for additional file(s).</source>
        <translation>Kein    neuer    oder unveränderter Tab mehr frei für weitere Datei(en).</translation>
    </message>
    <message>
        <source>Unable to open %1.</source>
        <translation>%1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Loading %1</source>
        <translation>Lade %1</translation>
    </message>
    <message>
        <source>No such file.</source>
        <translation>Diese Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>Open file(s)</source>
        <translation>Datei(en) öffnen</translation>
    </message>
    <message>
        <source>%1
was deleted or moved away, so it cannot be read again. Its text stays; Save writes it back.</source>
        <translation>%1
wurde gelöscht oder verschoben und kann daher nicht neu gelesen werden. Der Text bleibt; Speichern schreibt ihn zurück.</translation>
    </message>
    <message>
        <source>Unable to write to %1.</source>
        <translation>In %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Saving %1</source>
        <translation>Speichere %1</translation>
    </message>
    <message>
        <source>%1
has been changed by another program since it was opened or last saved. Save over those changes?</source>
        <translation>%1
wurde seit dem Öffnen oder letzten Speichern von einem anderen Programm geändert. Über diese Änderungen speichern?</translation>
    </message>
    <message>
        <source>Save %1 As</source>
        <translation>%1 speichern unter</translation>
    </message>
    <message>
        <source>%1
has changed; save it?</source>
        <translation>%1
wurde geändert; speichern?</translation>
    </message>
</context>
<context>
    <name>FileWatch</name>
    <message>
        <source>%1 was deleted or moved away. Its text stays; Save writes it back.</source>
        <translation>%1 wurde gelöscht oder verschoben. Der Text bleibt; Speichern schreibt ihn zurück.</translation>
    </message>
    <message>
        <source>%1 is no longer a file. Its text stays.</source>
        <translation>%1 ist keine Datei mehr. Der Text bleibt.</translation>
    </message>
    <message>
        <source>Loading %1</source>
        <translation>Lade %1</translation>
    </message>
    <message>
        <source>%1 changed on disk and cannot be read again: %2</source>
        <translation>%1 wurde auf der Platte geändert und kann nicht neu gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 changed on disk and was read again.</source>
        <translation>%1 wurde auf der Platte geändert und neu gelesen.</translation>
    </message>
    <message>
        <source>%1
has been changed by another program. Read it again and lose your changes?</source>
        <translation>%1
wurde von einem anderen Programm geändert. Neu lesen und Ihre Änderungen verwerfen?</translation>
    </message>
</context>
<context>
    <name>FontCommands</name>
    <message>
        <source>This editor requires a fixed font.</source>
        <translation>Dieser Editor braucht eine Schrift mit fester Breite.</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Unable to write to %1
%2</source>
        <translation>In %1 kann nicht geschrieben werden
%2</translation>
    </message>
    <message>
        <source>Unable to read %1
%2</source>
        <translation>%1 kann nicht gelesen werden
%2</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>In %1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>InterruptedSaves</name>
    <message>
        <source>%1
may be damaged: Tabquill was stopped while it saved this file in place. Its old text is kept in
%2
Open the old text?</source>
        <translation>%1
könnte beschädigt sein: Tabquill wurde angehalten, während es diese Datei an ihrem Ort speicherte. Ihr alter Text ist aufbewahrt in
%2
Den alten Text öffnen?</translation>
    </message>
</context>
<context>
    <name>LineTools</name>
    <message>
        <source>Unable to shift more than 32K characters at one time.</source>
        <translation>Mehr als 32K Zeichen auf einmal können nicht verschoben werden.</translation>
    </message>
    <message>
        <source>Unable to sort more than 32K characters at one time.</source>
        <translation>Mehr als 32K Zeichen auf einmal können nicht sortiert werden.</translation>
    </message>
    <message>
        <source>Unable to join more than 32K characters at one time.</source>
        <translation>Mehr als 32K Zeichen auf einmal können nicht verbunden werden.</translation>
    </message>
    <message>
        <source>Unable to case change more than 32K characters at one time.</source>
        <translation>Bei mehr als 32K Zeichen auf einmal kann die Schreibung nicht geändert werden.</translation>
    </message>
    <message>
        <source>Unable to copy more than 32K to spike.</source>
        <translation>Mehr als 32K können nicht in den Sammler kopiert werden.</translation>
    </message>
    <message>
        <source>Unable to sort lines longer than 255 characters (in 16-bit version only).</source>
        <translation>Zeilen mit mehr als 255 Zeichen können nicht sortiert werden (nur in der 16-Bit-Version).</translation>
    </message>
    <message>
        <source>Too many lines to sort.</source>
        <translation>Zu viele Zeilen zum Sortieren.</translation>
    </message>
</context>
<context>
    <name>Macros</name>
    <message>
        <source>Unable to write to %1.</source>
        <translation>In %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The folder cannot be made.</source>
        <translation>Der Ordner kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Unable to delete %1.</source>
        <translation>%1 kann nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Open existing file(s)</source>
        <translation>Vorhandene Datei(en) öffnen</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>Reload file and return to current position</source>
        <translation>Datei neu laden und zur aktuellen Stelle zurückkehren</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>Close file and/or start new one</source>
        <translation>Datei schließen und/oder eine neue beginnen</translation>
    </message>
    <message>
        <source>&amp;Close All</source>
        <translation>Alle s&amp;chließen</translation>
    </message>
    <message>
        <source>Close all open files and start new ones</source>
        <translation>Alle offenen Dateien schließen und neue beginnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Save &amp;Backed Up</source>
        <translation>Speichern mit Sic&amp;herung</translation>
    </message>
    <message>
        <source>Backup disk copy of file and then save it</source>
        <translation>Die Datei auf der Platte sichern und dann speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save file to new name</source>
        <translation>Datei unter neuem Namen speichern</translation>
    </message>
    <message>
        <source>Sa&amp;ve All</source>
        <translation>&amp;Alle speichern</translation>
    </message>
    <message>
        <source>Save all unsaved files</source>
        <translation>Alle ungespeicherten Dateien speichern</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print file or highlighted block</source>
        <translation>Datei oder markierten Block drucken</translation>
    </message>
    <message>
        <source>Prin&amp;t Setup...</source>
        <translation>Drucker&amp;einrichtung...</translation>
    </message>
    <message>
        <source>Setup printer</source>
        <translation>Drucker einrichten</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>L&amp;öschen...</translation>
    </message>
    <message>
        <source>Delete existing file(s)</source>
        <translation>Vorhandene Datei(en) löschen</translation>
    </message>
    <message>
        <source>&amp;Recover Unsaved Changes...</source>
        <translation>Ungespeicherte Änderungen &amp;wiederherstellen...</translation>
    </message>
    <message>
        <source>Recover the unsaved changes kept for later</source>
        <translation>Die für später aufbewahrten ungespeicherten Änderungen wiederherstellen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit Tabquill</source>
        <translation>Tabquill beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo last edit (multiple) [Alt+Bksp]</source>
        <translation>Letzte Änderung rückgängig machen (mehrfach) [Alt+Rück]</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;holen</translation>
    </message>
    <message>
        <source>Redo last undo (multiple) [Shift+Alt+Bksp]</source>
        <translation>Letztes Rückgängig wiederholen (mehrfach) [Umschalt+Alt+Rück]</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>Cut highlighted block to clipboard</source>
        <translation>Markierten Block in die Zwischenablage ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy highlighted block to clipboard</source>
        <translation>Markierten Block in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Paste clipboard text contents</source>
        <translation>Den Text der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete highlighted block</source>
        <translation>Markierten Block löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>Highlight entire file</source>
        <translation>Die ganze Datei markieren</translation>
    </message>
    <message>
        <source>&amp;Macro...</source>
        <translation>Makr&amp;o...</translation>
    </message>
    <message>
        <source>Edit, copy, or insert a text macro [Shift (edit)] [Ctrl+Alt+A..Z (insert)]</source>
        <translation>Textmakro bearbeiten, kopieren oder einfügen [Umschalt (bearbeiten)] [Strg+Alt+A..Z (einfügen)]</translation>
    </message>
    <message>
        <source>Spi&amp;ke</source>
        <translation>&amp;Sammler</translation>
    </message>
    <message>
        <source>Additive clipboard functions</source>
        <translation>Funktionen der sammelnden Zwischenablage</translation>
    </message>
    <message>
        <source>Copy to Tabquill&apos;s additive clipboard</source>
        <translation>In die sammelnde Zwischenablage von Tabquill kopieren</translation>
    </message>
    <message>
        <source>Paste from Tabquill&apos;s additive clipboard</source>
        <translation>Aus der sammelnden Zwischenablage von Tabquill einfügen</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Clear Tabquill&apos;s additive clipboard</source>
        <translation>Die sammelnde Zwischenablage von Tabquill leeren</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Datum und Zeit</translation>
    </message>
    <message>
        <source>Insert date or time</source>
        <translation>Datum oder Uhrzeit einfügen</translation>
    </message>
    <message>
        <source>Short &amp;Date</source>
        <translation>&amp;Kurzes Datum</translation>
    </message>
    <message>
        <source>Insert short date into text</source>
        <translation>Kurzes Datum in den Text einfügen</translation>
    </message>
    <message>
        <source>Long D&amp;ate</source>
        <translation>&amp;Langes Datum</translation>
    </message>
    <message>
        <source>Insert long date into text</source>
        <translation>Langes Datum in den Text einfügen</translation>
    </message>
    <message>
        <source>Short &amp;Time</source>
        <translation>K&amp;urze Uhrzeit</translation>
    </message>
    <message>
        <source>Insert short time into text</source>
        <translation>Kurze Uhrzeit in den Text einfügen</translation>
    </message>
    <message>
        <source>Long T&amp;ime</source>
        <translation>Lan&amp;ge Uhrzeit</translation>
    </message>
    <message>
        <source>Insert long time into text</source>
        <translation>Lange Uhrzeit in den Text einfügen</translation>
    </message>
    <message>
        <source>Ca&amp;se</source>
        <translation>Schrei&amp;bung</translation>
    </message>
    <message>
        <source>Change case</source>
        <translation>Groß- und Kleinschreibung ändern</translation>
    </message>
    <message>
        <source>&amp;Upper</source>
        <translation>&amp;Groß</translation>
    </message>
    <message>
        <source>Uppercase highlighted block or entire file</source>
        <translation>Markierten Block oder ganze Datei in Großbuchstaben</translation>
    </message>
    <message>
        <source>&amp;Lower</source>
        <translation>&amp;Klein</translation>
    </message>
    <message>
        <source>Lowercase highlighted block or entire file</source>
        <translation>Markierten Block oder ganze Datei in Kleinbuchstaben</translation>
    </message>
    <message>
        <source>&amp;Word</source>
        <translation>&amp;Wortanfänge groß</translation>
    </message>
    <message>
        <source>Uppercase word beginnings in highlighted block or entire file</source>
        <translation>Wortanfänge im markierten Block oder in der ganzen Datei groß schreiben</translation>
    </message>
    <message>
        <source>&amp;Reverse</source>
        <translation>&amp;Umkehren</translation>
    </message>
    <message>
        <source>Reverse case in highlighted block or entire file</source>
        <translation>Groß- und Kleinschreibung im markierten Block oder in der ganzen Datei umkehren</translation>
    </message>
    <message>
        <source>&amp;Lines</source>
        <translation>&amp;Zeilen</translation>
    </message>
    <message>
        <source>Indent/outdent lines</source>
        <translation>Zeilen ein- oder ausrücken</translation>
    </message>
    <message>
        <source>Shift &amp;Left</source>
        <translation>Nach &amp;links verschieben</translation>
    </message>
    <message>
        <source>Shift highlighted lines to the left</source>
        <translation>Markierte Zeilen nach links verschieben</translation>
    </message>
    <message>
        <source>Shift &amp;Right</source>
        <translation>Nach &amp;rechts verschieben</translation>
    </message>
    <message>
        <source>Shift highlighted lines to the right</source>
        <translation>Markierte Zeilen nach rechts verschieben</translation>
    </message>
    <message>
        <source>Use &amp;Tabs</source>
        <translation>&amp;Tabulatoren verwenden</translation>
    </message>
    <message>
        <source>Shift lines by inserting a tab instead of space(s)</source>
        <translation>Zeilen mit einem Tabulator statt mit Leerzeichen verschieben</translation>
    </message>
    <message>
        <source>&amp;Amount</source>
        <translation>&amp;Weite</translation>
    </message>
    <message>
        <source>Number of spaces to shift lines</source>
        <translation>Anzahl Leerzeichen, um die Zeilen verschoben werden</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>&amp;Sortieren</translation>
    </message>
    <message>
        <source>Sort lines in highlighted block</source>
        <translation>Zeilen im markierten Block sortieren</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Remove line endings from inside highlighted would-be paragraphs</source>
        <translation>Zeilenenden innerhalb markierter künftiger Absätze entfernen</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>S&amp;uchen...</translation>
    </message>
    <message>
        <source>Find text [F4]</source>
        <translation>Text suchen [F4]</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find next text</source>
        <translation>Den Text weitersuchen</translation>
    </message>
    <message>
        <source>R&amp;eplace...</source>
        <translation>Erse&amp;tzen...</translation>
    </message>
    <message>
        <source>Find and replace text [Ctrl+R]</source>
        <translation>Text suchen und ersetzen [Strg+R]</translation>
    </message>
    <message>
        <source>Find in All Ta&amp;bs...</source>
        <translation>&amp;In allen Tabs suchen...</translation>
    </message>
    <message>
        <source>Find text in every tab and list the matches</source>
        <translation>Text in jedem Tab suchen und die Treffer auflisten</translation>
    </message>
    <message>
        <source>&amp;Go To...</source>
        <translation>&amp;Gehe zu...</translation>
    </message>
    <message>
        <source>Go to line number or line starting with text [F5]</source>
        <translation>Zu einer Zeilennummer oder einer Zeile mit einem Textanfang gehen [F5]</translation>
    </message>
    <message>
        <source>G&amp;o To Next</source>
        <translation>Gehe zum &amp;Nächsten</translation>
    </message>
    <message>
        <source>Go to next line starting with text</source>
        <translation>Zur nächsten Zeile mit dem Textanfang gehen</translation>
    </message>
    <message>
        <source>&amp;Quick</source>
        <translation>&amp;Schnellzugriff</translation>
    </message>
    <message>
        <source>&amp;Insert {}</source>
        <translation>&amp;Aufnehmen {}</translation>
    </message>
    <message>
        <source>Insert file name on Quick menu</source>
        <translation>Dateinamen in das Menü Schnellzugriff aufnehmen</translation>
    </message>
    <message>
        <source>&amp;System Files</source>
        <translation>&amp;Systemdateien</translation>
    </message>
    <message>
        <source>Quick load system files</source>
        <translation>Systemdateien schnell laden</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Auto Indent</source>
        <translation>&amp;Automatisch einrücken</translation>
    </message>
    <message>
        <source>Toggle this file&apos;s auto indent mode</source>
        <translation>Automatisches Einrücken dieser Datei ein- oder ausschalten</translation>
    </message>
    <message>
        <source>&amp;Word Wrap</source>
        <translation>&amp;Zeilenumbruch</translation>
    </message>
    <message>
        <source>Toggle this file&apos;s wrap text to window mode [F2]</source>
        <translation>Zeilenumbruch am Fenster für diese Datei ein- oder ausschalten [F2]</translation>
    </message>
    <message>
        <source>&amp;Paper Wrap</source>
        <translation>&amp;Papierumbruch</translation>
    </message>
    <message>
        <source>Toggle this file&apos;s wrap text to paper width mode</source>
        <translation>Zeilenumbruch auf Papierbreite für diese Datei ein- oder ausschalten</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>&amp;Schrift...</translation>
    </message>
    <message>
        <source>Change file&apos;s font</source>
        <translation>Schrift der Datei ändern</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Fett</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Kursiv</translation>
    </message>
    <message>
        <source>Re&amp;set Font</source>
        <translation>Sc&amp;hrift zurücksetzen</translation>
    </message>
    <message>
        <source>Reset file&apos;s font to default</source>
        <translation>Schrift der Datei auf den Standard zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Left Margin...</source>
        <translation>&amp;Linker Rand...</translation>
    </message>
    <message>
        <source>File&apos;s left margin</source>
        <translation>Linker Rand der Datei</translation>
    </message>
    <message>
        <source>&amp;Right Margin...</source>
        <translation>&amp;Rechter Rand...</translation>
    </message>
    <message>
        <source>File&apos;s right margin</source>
        <translation>Rechter Rand der Datei</translation>
    </message>
    <message>
        <source>&amp;Tab Size...</source>
        <translation>&amp;Tabulatorweite...</translation>
    </message>
    <message>
        <source>File&apos;s tab size</source>
        <translation>Tabulatorweite der Datei</translation>
    </message>
    <message>
        <source>&amp;New File Defaults</source>
        <translation>Standards für neue &amp;Dateien</translation>
    </message>
    <message>
        <source>Defaults for new files</source>
        <translation>Standardwerte für neue Dateien</translation>
    </message>
    <message>
        <source>Define default file font</source>
        <translation>Standardschrift der Dateien festlegen</translation>
    </message>
    <message>
        <source>Define default left margin</source>
        <translation>Standard für den linken Rand festlegen</translation>
    </message>
    <message>
        <source>Define default right margin</source>
        <translation>Standard für den rechten Rand festlegen</translation>
    </message>
    <message>
        <source>Define default tab size</source>
        <translation>Standard-Tabulatorweite festlegen</translation>
    </message>
    <message>
        <source>&amp;Clear File Setups...</source>
        <translation>&amp;Gespeicherte Dateieinstellungen löschen...</translation>
    </message>
    <message>
        <source>Clear previously loaded files&apos; setup info from INI file</source>
        <translation>Die Einstellungen früher geladener Dateien aus der INI-Datei löschen</translation>
    </message>
    <message>
        <source>&amp;Global Defaults</source>
        <translation>&amp;Globale Standards</translation>
    </message>
    <message>
        <source>Defaults for all files</source>
        <translation>Standardwerte für alle Dateien</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Toggle toolbar display</source>
        <translation>Werkzeugleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>Toggle status bar display</source>
        <translation>Statusleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Large &amp;Buttons</source>
        <translation>&amp;Große Schaltflächen</translation>
    </message>
    <message>
        <source>Toggle use of large toolbar buttons</source>
        <translation>Große Schaltflächen in der Werkzeugleiste ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Help &amp;Hints</source>
        <translation>&amp;Hinweise</translation>
    </message>
    <message>
        <source>Toggle button and menu hints display</source>
        <translation>Hinweise zu Schaltflächen und Menüs ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Lazy Page &amp;Keys</source>
        <translation>&amp;Träge Bildtasten</translation>
    </message>
    <message>
        <source>Toggle use of lazy PgUp/PgDn keys</source>
        <translation>Träges Bild auf/Bild ab ein- oder ausschalten</translation>
    </message>
    <message>
        <source>&amp;Real Tabs</source>
        <translation>&amp;Echte Tabulatoren</translation>
    </message>
    <message>
        <source>Toggle real tabs (versus tabs filled with spaces)</source>
        <translation>Echte Tabulatoren (statt mit Leerzeichen gefüllter) ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Trim &amp;Line Ends</source>
        <translation>&amp;Zeilenenden kürzen</translation>
    </message>
    <message>
        <source>Toggle trim spaces from line ends when loading files</source>
        <translation>Kürzen der Leerzeichen an Zeilenenden beim Laden ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Own File &amp;Fonts</source>
        <translation>Eigene &amp;Dateischriften</translation>
    </message>
    <message>
        <source>Toggle use of individual file fonts</source>
        <translation>Eigene Schriften der Dateien ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Use &amp;Workspace</source>
        <translation>&amp;Arbeitsbereich verwenden</translation>
    </message>
    <message>
        <source>Save and restore workspace when quitting/starting</source>
        <translation>Arbeitsbereich beim Beenden sichern und beim Start wiederherstellen</translation>
    </message>
    <message>
        <source>Highlight &amp;Matches</source>
        <translation>Treffer &amp;markieren</translation>
    </message>
    <message>
        <source>Toggle marking and counting the matches of a find</source>
        <translation>Markieren und Zählen der Treffer einer Suche ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Save As &amp;Directory...</source>
        <translation>&amp;Ordner für Speichern unter...</translation>
    </message>
    <message>
        <source>Define default save as directory for new files</source>
        <translation>Standardordner für Speichern unter bei neuen Dateien festlegen</translation>
    </message>
    <message>
        <source>File &amp;Open Filters...</source>
        <translation>Datei&amp;filter...</translation>
    </message>
    <message>
        <source>Define available file dialog filters</source>
        <translation>Die Filter der Dateidialoge festlegen</translation>
    </message>
    <message>
        <source>Line N&amp;umbers</source>
        <translation>Zeilen&amp;nummern</translation>
    </message>
    <message>
        <source>Toggle line numbers display</source>
        <translation>Zeilennummern ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Always &amp;On Top</source>
        <translation>Immer &amp;oben</translation>
    </message>
    <message>
        <source>Keep this window above the others</source>
        <translation>Dieses Fenster über den anderen halten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Notes</source>
        <translation>&amp;Notizen</translation>
    </message>
    <message>
        <source>Tabquill notes</source>
        <translation>Tabquill-Notizen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>About Tabquill</source>
        <translation>Über Tabquill</translation>
    </message>
    <message>
        <source>&amp;Move To</source>
        <translation>&amp;Verschieben nach</translation>
    </message>
    <message>
        <source>Move this file to another empty tab</source>
        <translation>Diese Datei in einen anderen leeren Tab verschieben</translation>
    </message>
    <message>
        <source>Edit Text Macros</source>
        <translation>Textmakros bearbeiten</translation>
    </message>
    <message>
        <source>Edit any/all text macros</source>
        <translation>Beliebige oder alle Textmakros bearbeiten</translation>
    </message>
    <message>
        <source>Shift+Select=edit macro  Ctrl+Select=copy macro to clipboard</source>
        <translation>Umschalt+Wählen=Makro bearbeiten  Strg+Wählen=Makro in die Zwischenablage kopieren</translation>
    </message>
</context>
<context>
    <name>OptionsCommands</name>
    <message>
        <source>Left Margin</source>
        <translation>Linker Rand</translation>
    </message>
    <message>
        <source>&amp;Margin [0-20] (-1=Use Def):</source>
        <translation>&amp;Rand [0-20] (-1=Standard):</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Rechter Rand</translation>
    </message>
    <message>
        <source>Tab Size</source>
        <translation>Tabulatorweite</translation>
    </message>
    <message>
        <source>&amp;Size [1-40] (-1=Use Def):</source>
        <translation>&amp;Weite [1-40] (-1=Standard):</translation>
    </message>
    <message>
        <source>Default Left Margin</source>
        <translation>Standard für linken Rand</translation>
    </message>
    <message>
        <source>&amp;Margin [0-20]:</source>
        <translation>&amp;Rand [0-20]:</translation>
    </message>
    <message>
        <source>Default Right Margin</source>
        <translation>Standard für rechten Rand</translation>
    </message>
    <message>
        <source>Default Tab Size</source>
        <translation>Standard-Tabulatorweite</translation>
    </message>
    <message>
        <source>&amp;Size [1-40]:</source>
        <translation>&amp;Weite [1-40]:</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Specific fonts for opened files will be lost.  Continue?</source>
        <translation>Die eigenen Schriften geöffneter Dateien gehen verloren.  Fortfahren?</translation>
    </message>
    <message>
        <source>Save As Directory</source>
        <translation>Ordner für Speichern unter</translation>
    </message>
    <message>
        <source>&amp;Directory:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>&quot;%1&quot; gibt es nicht.</translation>
    </message>
    <message>
        <source>Clear file setup information history list?</source>
        <translation>Die gespeicherten Einstellungen aller Dateien löschen?</translation>
    </message>
</context>
<context>
    <name>PrintCommands</name>
    <message>
        <source>Printing %1</source>
        <translation>Drucke %1</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Text File</source>
        <translation>Textdatei</translation>
    </message>
    <message>
        <source>Print To &amp;File (plain text, the whole document)</source>
        <translation>In &amp;Textdatei drucken (reiner Text, das ganze Dokument)</translation>
    </message>
    <message>
        <source>Unable to write to %1.</source>
        <translation>In %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Print To File</source>
        <translation>In Datei drucken</translation>
    </message>
    <message>
        <source>Printing to the printer failed. %1</source>
        <translation>Das Drucken auf dem Drucker ist fehlgeschlagen. %1</translation>
    </message>
    <message>
        <source>Printing to %1 failed. %2</source>
        <translation>Das Drucken auf %1 ist fehlgeschlagen. %2</translation>
    </message>
    <message>
        <source>The printer could not be opened.</source>
        <translation>Der Drucker konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The printer stopped taking pages.</source>
        <translation>Der Drucker hat aufgehört, Seiten anzunehmen.</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>&amp;Recover</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Später</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Den Ordner %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 gibt es schon.
Soll die Datei ersetzt werden?</translation>
    </message>
    <message>
        <source>%1 does not exist.
Create it?</source>
        <translation>%1 gibt es nicht.
Anlegen?</translation>
    </message>
</context>
<context>
    <name>QuickCommands</name>
    <message>
        <source>&amp;Insert {}</source>
        <translation>&amp;Aufnehmen {}</translation>
    </message>
    <message>
        <source>&amp;Insert %1</source>
        <translation>&amp;Aufnehmen %1</translation>
    </message>
    <message>
        <source>Shift+Select to remove this Quick file name</source>
        <translation>Umschalt+Wählen entfernt diesen Dateinamen aus dem Schnellzugriff</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>not a file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>the file changed while it was read</source>
        <translation>die Datei hat sich beim Lesen geändert</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made (%2)</source>
        <translation>der Ordner %1 kann nicht angelegt werden (%2)</translation>
    </message>
    <message>
        <source>the folder %1 cannot be used (%2)</source>
        <translation>der Ordner %1 kann nicht verwendet werden (%2)</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>der Ordner %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users and cannot be closed (%2)</source>
        <translation>der Ordner %1 steht anderen Benutzern offen und kann nicht geschlossen werden (%2)</translation>
    </message>
    <message>
        <source>there is no home folder for recovery files</source>
        <translation>es gibt keinen Basisordner für Wiederherstellungsdateien</translation>
    </message>
    <message>
        <source>An edit of the recovery file lies outside the text; none of its changes are used.</source>
        <translation>Eine Änderung der Wiederherstellungsdatei liegt außerhalb des Textes; keine ihrer Änderungen wird verwendet.</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>sie wurde beim Lesen kürzer</translation>
    </message>
    <message>
        <source>The recovery file</source>
        <translation>Die Wiederherstellungsdatei</translation>
    </message>
    <message>
        <source>The recovery file %1</source>
        <translation>Die Wiederherstellungsdatei %1</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not one of Tabquill&apos;s.</source>
        <translation>%1 stammt nicht von Tabquill.</translation>
    </message>
    <message>
        <source>%1 is damaged: its header does not check.</source>
        <translation>%1 ist beschädigt: Ihr Kopf stimmt nicht.</translation>
    </message>
    <message>
        <source>%1 was written by a newer Tabquill (format %2); this one reads format %3.</source>
        <translation>%1 wurde von einem neueren Tabquill geschrieben (Format %2); dieses liest Format %3.</translation>
    </message>
    <message>
        <source>%1 belongs to another user (user id %2).</source>
        <translation>%1 gehört einem anderen Benutzer (Benutzernummer %2).</translation>
    </message>
    <message>
        <source>%1 is damaged at byte %2; none of its changes are used.</source>
        <translation>%1 ist bei Byte %2 beschädigt; keine ihrer Änderungen wird verwendet.</translation>
    </message>
    <message>
        <source>The recovery file %1 is too large to be read into memory.</source>
        <translation>Die Wiederherstellungsdatei %1 ist zu groß, um in den Speicher gelesen zu werden.</translation>
    </message>
    <message>
        <source>The recovery file %1 cannot be read: %2</source>
        <translation>Die Wiederherstellungsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The recovery file %1 is not a file.</source>
        <translation>Die Wiederherstellungsdatei %1 ist keine Datei.</translation>
    </message>
    <message>
        <source>The recovery file %1 belongs to another user (user id %2).</source>
        <translation>Die Wiederherstellungsdatei %1 gehört einem anderen Benutzer (Benutzernummer %2).</translation>
    </message>
    <message>
        <source>The recovery file %1 could have been changed by other users.</source>
        <translation>Die Wiederherstellungsdatei %1 könnte von anderen Benutzern geändert worden sein.</translation>
    </message>
    <message>
        <source>it is no longer a plain file</source>
        <translation>sie ist keine gewöhnliche Datei mehr</translation>
    </message>
    <message>
        <source>it has changed on disk</source>
        <translation>sie wurde auf der Platte geändert</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>it changed while it was read</source>
        <translation>sie hat sich beim Lesen geändert</translation>
    </message>
    <message>
        <source>The recovery file %1 cannot be made: %2</source>
        <translation>Die Wiederherstellungsdatei %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The recovery file %1 cannot be written: %2</source>
        <translation>Die Wiederherstellungsdatei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The text that the changes were made to cannot be kept for recovery: %1</source>
        <translation>Der Text, an dem die Änderungen gemacht wurden, kann nicht für eine Wiederherstellung aufbewahrt werden: %1</translation>
    </message>
    <message>
        <source>The text that the changes were made to cannot be kept for recovery.</source>
        <translation>Der Text, an dem die Änderungen gemacht wurden, kann nicht für eine Wiederherstellung aufbewahrt werden.</translation>
    </message>
    <message>
        <source>the untitled tab %1</source>
        <translation>den unbenannten Tab %1</translation>
    </message>
    <message>
        <source> (recovered)</source>
        <translation> (wiederhergestellt)</translation>
    </message>
    <message>
        <source>Tabquill did not end normally. Recover the unsaved changes of %1 (begun %2)?</source>
        <translation>Tabquill wurde nicht normal beendet. Die ungespeicherten Änderungen an %1 (begonnen %2) wiederherstellen?</translation>
    </message>
    <message>
        <source>%1 has changed since its unsaved changes were made, and the text they were made to was not kept; none of them are used.</source>
        <translation>%1 hat sich geändert, seit die ungespeicherten Änderungen gemacht wurden, und der Text, an dem sie gemacht wurden, wurde nicht aufbewahrt; keine von ihnen wird verwendet.</translation>
    </message>
    <message>
        <source>Recovered the unsaved text of an untitled tab</source>
        <translation>Der ungespeicherte Text eines unbenannten Tabs wurde wiederhergestellt</translation>
    </message>
    <message>
        <source>Recovered the unsaved changes of %1</source>
        <translation>Die ungespeicherten Änderungen an %1 wurden wiederhergestellt</translation>
    </message>
    <message>
        <source>Recovered from %1, which has changed since</source>
        <translation>Aus %1 wiederhergestellt, das sich seitdem geändert hat</translation>
    </message>
    <message>
        <source>%1 It is kept as %2.</source>
        <translation>%1 Sie ist aufbewahrt als %2.</translation>
    </message>
    <message>
        <source>%1 It cannot be moved aside (%2).</source>
        <translation>%1 Sie kann nicht beiseitegelegt werden (%2).</translation>
    </message>
</context>
<context>
    <name>RecoveryCommands</name>
    <message>
        <source>Later keeps them and asks again at the next start; Discard deletes them.</source>
        <translation>Später bewahrt sie auf und fragt beim nächsten Start wieder; Verwerfen löscht sie.</translation>
    </message>
</context>
<context>
    <name>Refresh</name>
    <message>
        <source>C&amp;lear [%1]</source>
        <translation>&amp;Leeren [%1]</translation>
    </message>
    <message>
        <source>&amp;Amount [%1]...</source>
        <translation>&amp;Menge [%1]...</translation>
    </message>
    <message>
        <source>%1 (Def)</source>
        <translation>%1 (Std)</translation>
    </message>
    <message>
        <source>&amp;Left Margin</source>
        <translation>&amp;Linker Rand</translation>
    </message>
    <message>
        <source>&amp;Right Margin</source>
        <translation>&amp;Rechter Rand</translation>
    </message>
    <message>
        <source>&amp;Tab Size</source>
        <translation>&amp;Tabulatorweite</translation>
    </message>
    <message>
        <source>Font (%1)|Change file&apos;s font style</source>
        <translation>Schrift (%1)|Schrift der Datei ändern</translation>
    </message>
    <message>
        <source>Size (%1)|Inc/Dec file&apos;s font size</source>
        <translation>Größe (%1)|Schrift der Datei vergrößern/verkleinern</translation>
    </message>
</context>
<context>
    <name>SafeSave</name>
    <message>
        <source>%1; the old text is kept in %2</source>
        <translation>%1; der alte Text ist aufbewahrt in %2</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>The text could not be written</source>
        <translation>Der Text konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The text was not written whole</source>
        <translation>Der Text wurde nicht vollständig geschrieben</translation>
    </message>
</context>
<context>
    <name>SearchCommands</name>
    <message>
        <source>Untitled (tab %1)</source>
        <translation>Unbenannt (Tab %1)</translation>
    </message>
    <message>
        <source>Searching</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Counting</source>
        <translation>Zählen</translation>
    </message>
    <message>
        <source>Replace the occurrence of &quot;%1&quot; in this file?</source>
        <translation>Das Vorkommen von &quot;%1&quot; in dieser Datei ersetzen?</translation>
    </message>
    <message>
        <source>Replace the %1 occurrences of &quot;%2&quot; in this file?</source>
        <translation>Die %1 Vorkommen von &quot;%2&quot; in dieser Datei ersetzen?</translation>
    </message>
    <message>
        <source>%1 replaced in 1 tab</source>
        <translation>%1 ersetzt in 1 Tab</translation>
    </message>
    <message>
        <source>%1 replaced in %2 tabs</source>
        <translation>%1 ersetzt in %2 Tabs</translation>
    </message>
    <message>
        <source>The search for &quot;%1&quot; was stopped: the regular expression needs too much backtracking (nested repeats such as (a+)+ cause this).</source>
        <translation>Die Suche nach &quot;%1&quot; wurde abgebrochen: Der reguläre Ausdruck braucht zu viel Backtracking (verschachtelte Wiederholungen wie (a+)+ verursachen das).</translation>
    </message>
    <message>
        <source>at its end</source>
        <translation>an seinem Ende</translation>
    </message>
    <message>
        <source>at character %1</source>
        <translation>bei Zeichen %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid regular expression: %2 %3.</source>
        <translation>&quot;%1&quot; ist kein gültiger regulärer Ausdruck: %2 %3.</translation>
    </message>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 Treffer</translation>
    </message>
    <message>
        <source>Match %1 of %2</source>
        <translation>Treffer %1 von %2</translation>
    </message>
    <message>
        <source>Replacing</source>
        <translation>Ersetze</translation>
    </message>
    <message>
        <source>&quot;%1&quot; not found.</source>
        <translation>&quot;%1&quot; wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unable to replace: the text would grow larger than Tabquill can hold.</source>
        <translation>Ersetzen nicht möglich: Der Text würde größer, als Tabquill fassen kann.</translation>
    </message>
    <message>
        <source>Go To Line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>&amp;Number -or- Text:</source>
        <translation>&amp;Nummer -oder- Text:</translation>
    </message>
    <message>
        <source>Line starting with &quot;%1&quot; not found.</source>
        <translation>Eine Zeile, die mit &quot;%1&quot; beginnt, wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>Spike</name>
    <message>
        <source>C&amp;lear [%1]</source>
        <translation>&amp;Leeren [%1]</translation>
    </message>
</context>
<context>
    <name>StatusPanels</name>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Modified mark</source>
        <translation>Änderungsmarke</translation>
    </message>
    <message>
        <source>Wrap mode</source>
        <translation>Umbruchart</translation>
    </message>
    <message>
        <source>Auto indent</source>
        <translation>Automatisch einrücken</translation>
    </message>
    <message>
        <source>Margins and tab size</source>
        <translation>Ränder und Tabulatorweite</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Wrp</source>
        <translation>Umb</translation>
    </message>
    <message>
        <source>Ind</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Mod</source>
        <translation>Geä</translation>
    </message>
    <message>
        <source>1 character highlighted</source>
        <translation>1 Zeichen markiert</translation>
    </message>
    <message>
        <source>%1 characters highlighted</source>
        <translation>%1 Zeichen markiert</translation>
    </message>
    <message>
        <source>Line %1, column %2</source>
        <translation>Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Not modified</source>
        <translation>Nicht geändert</translation>
    </message>
    <message>
        <source>No word wrap</source>
        <translation>Kein Zeilenumbruch</translation>
    </message>
    <message>
        <source>Word wrap to the window</source>
        <translation>Zeilenumbruch am Fenster</translation>
    </message>
    <message>
        <source>Paper wrap at column %1</source>
        <translation>Papierumbruch bei Spalte %1</translation>
    </message>
    <message>
        <source>No auto indent</source>
        <translation>Kein automatisches Einrücken</translation>
    </message>
    <message>
        <source>Left margin %1, right margin %2, tab size %3</source>
        <translation>Linker Rand %1, rechter Rand %2, Tabulatorweite %3</translation>
    </message>
    <message>
        <source>No file</source>
        <translation>Keine Datei</translation>
    </message>
</context>
<context>
    <name>TAboutFrm</name>
    <message>
        <source>Ver %1   (for Linux, Qt %2, QScintilla %3)</source>
        <translation>Version %1   (für Linux, Qt %2, QScintilla %3)</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later
(GPL-3.0-or-later), without any warranty.</source>
        <translation>Freie Software unter der GNU General Public License, Version 3 oder später
(GPL-3.0-or-later), ohne jede Gewährleistung.</translation>
    </message>
    <message>
        <source>Enjoy!</source>
        <translation>Viel Spaß!</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Copyright © 2026 the Tabquill developers</source>
        <translation>Copyright © 2026 die Entwickler von Tabquill</translation>
    </message>
    <message>
        <source>Settings file:</source>
        <translation>Einstellungsdatei:</translation>
    </message>
</context>
<context>
    <name>TEditfrm</name>
    <message>
        <source>Tabs</source>
        <translation>Tabs</translation>
    </message>
    <message>
        <source>Select another tab</source>
        <translation>Einen anderen Tab wählen</translation>
    </message>
</context>
<context>
    <name>TFEditfrm</name>
    <message>
        <source>Filter text</source>
        <translation>Filtername</translation>
    </message>
    <message>
        <source>Filter patterns</source>
        <translation>Filtermuster</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File Filter</source>
        <translation>Dateifilter</translation>
    </message>
    <message>
        <source>Filter &amp;text:</source>
        <translation>Filter&amp;name:</translation>
    </message>
    <message>
        <source>Filter &amp;spec:</source>
        <translation>Filter&amp;muster:</translation>
    </message>
    <message>
        <source>(Like:  *.txt  or  *.txt;*.ini;*.cfg)</source>
        <translation>(Etwa:  *.txt  oder  *.txt;*.ini;*.cfg)</translation>
    </message>
    <message>
        <source>Cannot have &apos;|&apos; character in filter text or spec.</source>
        <translation>Filtername und Filtermuster dürfen kein &apos;|&apos; enthalten.</translation>
    </message>
</context>
<context>
    <name>TFRAskfrm</name>
    <message>
        <source>Replace Text</source>
        <translation>Text ersetzen</translation>
    </message>
    <message>
        <source>Replace this occurence?</source>
        <translation>Dieses Vorkommen ersetzen?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Alle</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbruch</translation>
    </message>
</context>
<context>
    <name>TFRfrm</name>
    <message>
        <source>Text to find</source>
        <translation>Zu suchender Text</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Ersetzen durch</translation>
    </message>
    <message>
        <source>Regular e&amp;xpression</source>
        <translation>Regulärer &amp;Ausdruck</translation>
    </message>
    <message>
        <source>Find in All Tabs</source>
        <translation>In allen Tabs suchen</translation>
    </message>
    <message>
        <source>Replace in All Tabs</source>
        <translation>In allen Tabs ersetzen</translation>
    </message>
    <message>
        <source>Text to &amp;find:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>&amp;Replace with:</source>
        <translation>&amp;Ersetzen:</translation>
    </message>
    <message>
        <source>Whole &amp;word</source>
        <translation>Ganzes &amp;Wort</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß/klein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Find Text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <source>Find And Replace Text</source>
        <translation>Text suchen und ersetzen</translation>
    </message>
</context>
<context>
    <name>TFilterfrm</name>
    <message>
        <source>Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source> (default)</source>
        <translation> (Standard)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Defaul&amp;t</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten...</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Löschen...</translation>
    </message>
    <message>
        <source>File Filters</source>
        <translation>Dateifilter</translation>
    </message>
    <message>
        <source>&amp;Filters:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>Delete this item?</source>
        <translation>Diesen Eintrag löschen?</translation>
    </message>
    <message>
        <source>Ignore the changes you made?</source>
        <translation>Ihre Änderungen verwerfen?</translation>
    </message>
</context>
<context>
    <name>TInputfrm</name>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TMEditfrm</name>
    <message>
        <source>Macro to edit</source>
        <translation>Zu bearbeitendes Makro</translation>
    </message>
    <message>
        <source>Macro name</source>
        <translation>Makroname</translation>
    </message>
    <message>
        <source>A Text Macro</source>
        <translation>Textmakro A</translation>
    </message>
    <message>
        <source>B Text Macro</source>
        <translation>Textmakro B</translation>
    </message>
    <message>
        <source>C Text Macro</source>
        <translation>Textmakro C</translation>
    </message>
    <message>
        <source>D Text Macro</source>
        <translation>Textmakro D</translation>
    </message>
    <message>
        <source>E Text Macro</source>
        <translation>Textmakro E</translation>
    </message>
    <message>
        <source>F Text Macro</source>
        <translation>Textmakro F</translation>
    </message>
    <message>
        <source>G Text Macro</source>
        <translation>Textmakro G</translation>
    </message>
    <message>
        <source>H T ext Macro</source>
        <translation>Textmakro H</translation>
    </message>
    <message>
        <source>I Text Macro</source>
        <translation>Textmakro I</translation>
    </message>
    <message>
        <source>J Text Macro</source>
        <translation>Textmakro J</translation>
    </message>
    <message>
        <source>K Text Macro</source>
        <translation>Textmakro K</translation>
    </message>
    <message>
        <source>L Text Macro</source>
        <translation>Textmakro L</translation>
    </message>
    <message>
        <source>M Text Macro</source>
        <translation>Textmakro M</translation>
    </message>
    <message>
        <source>N Text Macro</source>
        <translation>Textmakro N</translation>
    </message>
    <message>
        <source>O Text Macro</source>
        <translation>Textmakro O</translation>
    </message>
    <message>
        <source>P Text Macro</source>
        <translation>Textmakro P</translation>
    </message>
    <message>
        <source>QText Macro</source>
        <translation>Textmakro Q</translation>
    </message>
    <message>
        <source>R T ext Macro</source>
        <translation>Textmakro R</translation>
    </message>
    <message>
        <source>S Text Macro</source>
        <translation>Textmakro S</translation>
    </message>
    <message>
        <source>T Text Macro</source>
        <translation>Textmakro T</translation>
    </message>
    <message>
        <source>U Text Macro</source>
        <translation>Textmakro U</translation>
    </message>
    <message>
        <source>V Text Macro</source>
        <translation>Textmakro V</translation>
    </message>
    <message>
        <source>W Text Macro</source>
        <translation>Textmakro W</translation>
    </message>
    <message>
        <source>X Text Macro</source>
        <translation>Textmakro X</translation>
    </message>
    <message>
        <source>Y Text Macro</source>
        <translation>Textmakro Y</translation>
    </message>
    <message>
        <source>Z Text Macro</source>
        <translation>Textmakro Z</translation>
    </message>
    <message>
        <source>Edit Text Macros</source>
        <translation>Textmakros bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Edit:</source>
        <translation>&amp;Makro:</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>(blank Name to remove macro)</source>
        <translation>(leerer Name entfernt das Makro)</translation>
    </message>
    <message>
        <source>&amp;Text:</source>
        <translation>&amp;Text:</translation>
    </message>
    <message>
        <source>(Ctrl+Tab = Tab)</source>
        <translation>(Strg+Tab = Tab)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Macro %1</source>
        <translation>Makro %1</translation>
    </message>
    <message>
        <source>Macro text has changed; save it?</source>
        <translation>Der Makrotext wurde geändert; speichern?</translation>
    </message>
</context>
<context>
    <name>TNotesFrm</name>
    <message>
        <source>Tabquill notes</source>
        <translation>Tabquill-Notizen</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>notes.txt</source>
        <comment>the resource of the notes in this language</comment>
        <translation>notes_de.txt</translation>
    </message>
</context>
<context>
    <name>TResultsfrm</name>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 Treffer</translation>
    </message>
    <message>
        <source>Find Results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>&amp;Search Again</source>
        <translation>Erneut &amp;suchen</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>&amp;Ersetzen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Untitled (tab %1)</source>
        <translation>Unbenannt (Tab %1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; not found in any tab.</source>
        <translation>&quot;%1&quot; wurde in keinem Tab gefunden.</translation>
    </message>
    <message>
        <source>%1 of &quot;%2&quot; in 1 tab.</source>
        <translation>%1 von &quot;%2&quot; in 1 Tab.</translation>
    </message>
    <message>
        <source>%1 of &quot;%2&quot; in %3 tabs.</source>
        <translation>%1 von &quot;%2&quot; in %3 Tabs.</translation>
    </message>
    <message>
        <source>Only the first %1 are listed.</source>
        <translation>Nur die ersten %1 sind aufgelistet.</translation>
    </message>
    <message>
        <source>Out of date: a tab has changed since this search (Search Again lists it anew).</source>
        <translation>Veraltet: Ein Tab hat sich seit dieser Suche geändert (Erneut suchen listet neu auf).</translation>
    </message>
</context>
<context>
    <name>TabJournal</name>
    <message>
        <source>The unsaved changes of %1 cannot be kept for recovery: %2</source>
        <translation>Die ungespeicherten Änderungen von %1 können nicht für eine Wiederherstellung aufbewahrt werden: %2</translation>
    </message>
    <message>
        <source>If Tabquill does not end normally, they are lost: save them to keep them.</source>
        <translation>Endet Tabquill nicht normal, gehen sie verloren: Speichern Sie sie, um sie zu behalten.</translation>
    </message>
</context>
<context>
    <name>TextCommands</name>
    <message>
        <source>Sorry, this function did not work properly.</source>
        <translation>Diese Funktion hat leider nicht richtig gearbeitet.</translation>
    </message>
    <message>
        <source>Unable to perform Spike Copy.</source>
        <translation>Kopieren in den Sammler ist nicht möglich.</translation>
    </message>
    <message>
        <source>Unable to perform Spike Paste.</source>
        <translation>Einfügen aus dem Sammler ist nicht möglich.</translation>
    </message>
    <message>
        <source>Shift Amount</source>
        <translation>Verschiebeweite</translation>
    </message>
    <message>
        <source>&amp;Amount [1-8]:</source>
        <translation>&amp;Weite [1-8]:</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>TextEditor</name>
    <message>
        <source>Line %1 is longer than %2 MB; Tabquill opens files whose lines are at most %3 bytes long.</source>
        <translation>Zeile %1 ist länger als %2 MB; Tabquill öffnet Dateien, deren Zeilen höchstens %3 Bytes lang sind.</translation>
    </message>
    <message>
        <source>There is not enough memory for the file.</source>
        <translation>Für die Datei ist nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The file is %1; Tabquill opens files up to %2 MB.</source>
        <translation>Die Datei ist %1 groß; Tabquill öffnet Dateien bis %2 MB.</translation>
    </message>
    <message>
        <source>The file is %1; with the memory free now, Tabquill opens files up to %2 MB.</source>
        <translation>Die Datei ist %1 groß; mit dem jetzt freien Speicher öffnet Tabquill Dateien bis %2 MB.</translation>
    </message>
    <message>
        <source>Another file is still loading into this tab.</source>
        <translation>In diesen Tab wird noch eine andere Datei geladen.</translation>
    </message>
    <message>
        <source>%1 is a directory</source>
        <translation>%1 ist ein Ordner</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>The file cannot be read now: %1</source>
        <translation>Die Datei kann jetzt nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>No file is loading.</source>
        <translation>Es wird keine Datei geladen.</translation>
    </message>
    <message>
        <source>The load was cancelled.</source>
        <translation>Das Laden wurde abgebrochen.</translation>
    </message>
    <message>
        <source>it cannot be compiled</source>
        <translation>er lässt sich nicht übersetzen</translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Larger font</source>
        <translation>Größere Schrift</translation>
    </message>
    <message>
        <source>Smaller font</source>
        <translation>Kleinere Schrift</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>Makro</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>Zeilenumbruch</translation>
    </message>
    <message>
        <source>Wrap to paper</source>
        <translation>Umbruch auf Papierbreite</translation>
    </message>
</context>
</TS>
