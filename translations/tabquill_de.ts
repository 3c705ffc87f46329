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
    <name>FileWatch</name>
    <message>
        <source> was deleted or moved away. Its text stays; Save writes it back.</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation>'%1' ist keine gültige ganze Zahl</translation>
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
        <translation>"%1" gibt es nicht.</translation>
    </message>
    <message>
        <source>Clear file setup information history list?</source>
        <translation>Die gespeicherten Einstellungen aller Dateien löschen?</translation>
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
    <name>QPrintDialog</name>
    <message>
        <source>&amp;Options &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoveryCommands</name>
    <message>
        <source>Later keeps them and asks again at the next start; Discard deletes them.</source>
        <translation type="unfinished"></translation>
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
    <name>SearchCommands</name>
    <message>
        <source>Untitled (tab %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the occurrence of &quot;%1&quot; in this file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the %1 occurrences of &quot;%2&quot; in this file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 replaced in 1 tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 replaced in %2 tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search for &quot;%1&quot; was stopped: the regular expression needs too much backtracking (nested repeats such as (a+)+ cause this).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at its end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at character %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid regular expression: %2 %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Match %1 of %2</source>
        <translation type="unfinished"></translation>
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
    <name>TFEditfrm</name>
    <message>
        <source>Filter text</source>
        <translation>Filtername</translation>
    </message>
    <message>
        <source>Filter spec</source>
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
        <translation>Filtername und Filtermuster dürfen kein '|' enthalten.</translation>
    </message>
</context>
<context>
    <name>TFRfrm</name>
    <message>
        <source>Text to find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regular e&amp;xpression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in All Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace in All Tabs</source>
        <translation type="unfinished"></translation>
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
        <translation>&amp;Bearbeiten:</translation>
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
</context>
<context>
    <name>TResultsfrm</name>
    <message>
        <source>1 match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Search Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Untitled (tab %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; not found in any tab.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of &quot;%2&quot; in 1 tab.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of &quot;%2&quot; in %3 tabs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the first %1 are listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of date: a tab has changed since this search (Search Again lists it anew).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TabJournal</name>
    <message>
        <source>The unsaved changes of %1 cannot be kept for recovery: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If Tabquill does not end normally, they are lost: save them to keep them.</source>
        <translation type="unfinished"></translation>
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
        <translation>'%1' ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>TextEditor</name>
    <message>
        <source>Line %1 is longer than %2 MB; Tabquill opens files whose lines are at most %3 bytes long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory for the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is %1; Tabquill opens files up to %2 MB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is %1; with the memory free now, Tabquill opens files up to %2 MB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another file is still loading into this tab.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be read now: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file is loading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The load was cancelled.</source>
        <translation type="unfinished"></translation>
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
