<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="nb_NO">
<context>
    <name>Lumetra</name>
    <message>
        <source>Perimetri innlogg</source>
        <translation>Perimetry login</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Avbryt</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Brukernavn</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Passord</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>About Lumetra</source>
        <translation>About Lumetra</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Etternavn</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>Fornavn</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Søk på</source>
        <translation>Search by</translation>
    </message>
    <message>
        <source>Fødselsdato</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>Dagens pasienter</source>
        <translation>Today&apos;s patients</translation>
    </message>
    <message>
        <source>Endre konsultasjon</source>
        <translation>Change consultation</translation>
    </message>
    <message>
        <source>LEFT</source>
        <translation>LEFT</translation>
    </message>
    <message>
        <source>RIGHT</source>
        <translation>RIGHT</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Set Cursor index</source>
        <translation>Set Cursor index</translation>
    </message>
    <message>
        <source>Set Cursor</source>
        <translation>Set Cursor</translation>
    </message>
    <message>
        <source>Perimetri oppsett</source>
        <translation>Perimetry setup</translation>
    </message>
    <message>
        <source>Perimetri type</source>
        <translation>Perimeter type</translation>
    </message>
    <message>
        <source>Com port</source>
        <translation>COM port</translation>
    </message>
    <message>
        <source>Instrument oppsett</source>
        <translation>Instrument setup</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Lagre</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Skriv ut..</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Forhåndsvisning</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>Utskr&amp;iiftsformat..</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>&amp;Avslutt</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Rediger</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Klipp &amp;ut</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Kopier</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Lim inn</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>&amp;Pasient</source>
        <translation>&amp;Patient</translation>
    </message>
    <message>
        <source>Velg &amp;Pasient</source>
        <translation>Select &amp;Patient</translation>
    </message>
    <message>
        <source>&amp;Innsamling</source>
        <translation>&amp;Collection</translation>
    </message>
    <message>
        <source>&amp;Lagre</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Ins&amp;trumenter</source>
        <translation>Ins&amp;truments</translation>
    </message>
    <message>
        <source>&amp;Oppsett</source>
        <translation>&amp;Setup</translation>
    </message>
    <message>
        <source>Aktive &amp;vindu</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>&amp;Ordne Ikoner</source>
        <translation>&amp;Arrange Icons</translation>
    </message>
    <message>
        <source>&amp;Hjelp</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Om &amp;Lumetra...</source>
        <translation>&amp;About Lumetra...</translation>
    </message>
    <message>
        <source>Lagre Perimetri data</source>
        <translation>Save perimetry data</translation>
    </message>
    <message>
        <source>Dette er en ugyldig innstallasjon av Perimetri program - Vardex, programmet avsluttes !</source>
        <translation>This is an invalid installation of the Perimetry program - Vardex, the program will close!</translation>
    </message>
    <message>
        <source>No application object</source>
        <translation>No application object</translation>
    </message>
    <message>
        <source>Undersøkelse nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke.</source>
        <translation>Examination no. %1 could not be read completely from the database and is not shown.</translation>
    </message>
    <message>
        <source>Undersøkelsene nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke.</source>
        <translation>Examinations no. %1 could not be read completely from the database and are not shown.</translation>
    </message>
    <message>
        <source>Denne perimetri undersøkelse finnes fra før !!</source>
        <translation>This perimetry examination already exists!</translation>
    </message>
    <message>
        <source>%1 av %2 undersøkelser ble ikke lagt til:</source>
        <translation>%1 of %2 examinations were not added:</translation>
    </message>
    <message>
        <source>
%1 finnes fra før</source>
        <translation>
Already present: %1</translation>
    </message>
    <message>
        <source>
%1 har ugyldig dato eller klokkeslett</source>
        <translation>
Invalid date or time: %1</translation>
    </message>
    <message>
        <source>
%1 fikk ikke plass i serien</source>
        <translation>
No room in the series: %1</translation>
    </message>
    <message>
        <source>Lagre innsamlet perimetri ?</source>
        <translation>Save collected perimetry?</translation>
    </message>
    <message>
        <source>Fjerne innsamlet perimetri ?</source>
        <translation>Remove collected perimetry?</translation>
    </message>
    <message>
        <source>Ingen pasient er åpen. Undersøkelsene ligger fortsatt på utklippstavlen; åpne pasienten og lim dem inn der.</source>
        <translation>No patient is open. The examinations are still on the clipboard; open the patient and paste them there.</translation>
    </message>
    <message>
        <source>En undersøkelse kom fra perimeteret, men ingen pasient er åpen. Perimeteret beholder den: åpne pasienten og send den på nytt.</source>
        <translation>An examination came from the perimeter, but no patient is open. The perimeter keeps it: open the patient and send it again.</translation>
    </message>
    <message>
        <source>den finnes fra før i serien</source>
        <translation>it is already in the series</translation>
    </message>
    <message>
        <source>serien har ikke plass til flere</source>
        <translation>the series has no room for more</translation>
    </message>
    <message>
        <source>En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den.</source>
        <translation>An examination from the perimeter was not taken in (%1). The perimeter keeps it.</translation>
    </message>
    <message>
        <source>LOGIN to ORACLE avsluttes, du har brukt for mange forsøk!!</source>
        <translation>LOGIN to ORACLE is ended, you have used too many attempts!!</translation>
    </message>
    <message>
        <source>Kan ikke finne  Oracle Server. Kontakt Vardex!!</source>
        <translation>Cannot find  Oracle Server. Contact Vardex!!</translation>
    </message>
    <message>
        <source>VELG PASIENT</source>
        <translation>SELECT PATIENT</translation>
    </message>
    <message>
        <source>pasient</source>
        <translation>patient</translation>
    </message>
    <message>
        <source>pasienter</source>
        <translation>patients</translation>
    </message>
    <message>
        <source>pasienter !!  Velg mer spesifikt , mer enn 150 pas.</source>
        <translation>patients!!  Be more specific, more than 150 patients.</translation>
    </message>
    <message>
        <source>Skriv en dato : f.eks. 30-8-55 eller 30-8-1955 !</source>
        <translation>Enter a date: e.g. 30-8-55 or 30-8-1955!</translation>
    </message>
    <message>
        <source>Ugyldig dato format, gammel verdi brukes</source>
        <translation>Invalid date format, the old value is used</translation>
    </message>
    <message>
        <source>Serien har ikke plass til flere undersøkelser (høyst %1 oppføringer).
Undersøkelsen fra %2 er ikke lagt til.</source>
        <translation>The series has no room for more examinations (at most %1 entries).
The examination of %2 was not added.</translation>
    </message>
    <message>
        <source>PROBLEM: Com port er opptatt eller fins ikke, velg en annen</source>
        <translation>PROBLEM: the COM port is busy or does not exist, choose another</translation>
    </message>
    <message>
        <source>analyse </source>
        <translation>analysis </translation>
    </message>
    <message>
        <source>OdOs analyse </source>
        <translation>OD/OS analysis </translation>
    </message>
    <message>
        <source>Trend analyse </source>
        <translation>Trend analysis </translation>
    </message>
    <message>
        <source>Single analyse </source>
        <translation>Single analysis </translation>
    </message>
    <message>
        <source>Ingen skriver er installert. Utskriften er lagret i %1</source>
        <translation>No printer is installed. The printout was saved in %1</translation>
    </message>
    <message>
        <source>Perimetri </source>
        <translation>Perimetry </translation>
    </message>
    <message>
        <source>Normative verdier 24-2: R-pakken visualFields 1.0.7 (Apache-2.0), data sunyiu_24d2</source>
        <translation>Normative values 24-2: R package visualFields 1.0.7 (Apache-2.0), data sunyiu_24d2</translation>
    </message>
    <message>
        <source>Pasient</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>Høyre øye (OD)</source>
        <translation>Right eye (OD)</translation>
    </message>
    <message>
        <source>Venstre øye (OS)</source>
        <translation>Left eye (OS)</translation>
    </message>
    <message>
        <source>Øye ukjent</source>
        <translation>Eye unknown</translation>
    </message>
    <message>
        <source>Program %1</source>
        <translation>Program %1</translation>
    </message>
    <message>
        <source>OdOs analyse</source>
        <translation>OD/OS analysis</translation>
    </message>
    <message>
        <source>Venstre øye: ingen undersøkelse</source>
        <translation>Left eye: no examination</translation>
    </message>
    <message>
        <source>Høyre øye: ingen undersøkelse</source>
        <translation>Right eye: no examination</translation>
    </message>
    <message>
        <source>f. </source>
        <translation>b. </translation>
    </message>
    <message>
        <source>Pasientnr. </source>
        <translation>Patient no. </translation>
    </message>
    <message>
        <source>Ident </source>
        <translation>Ident </translation>
    </message>
    <message>
        <source>Undersøkt </source>
        <translation>Examined </translation>
    </message>
    <message>
        <source>Alder </source>
        <translation>Age </translation>
    </message>
    <message>
        <source>Skrevet ut </source>
        <translation>Printed </translation>
    </message>
    <message>
        <source> av </source>
        <translation> by </translation>
    </message>
    <message>
        <source>Side %1 av %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>%1 år</source>
        <translation>%1 years</translation>
    </message>
    <message>
        <source>%1 (%2 undersøkelser)</source>
        <translation>%1 (%2 examinations)</translation>
    </message>
    <message>
        <source>Utskrift </source>
        <translation>Printout </translation>
    </message>
    <message>
        <source>Utskriften kunne ikke lagres i %1</source>
        <translation>The printout could not be saved in %1</translation>
    </message>
    <message>
        <source>Utskriften kunne ikke skrives ut på %1</source>
        <translation>The printout could not be printed on %1</translation>
    </message>
    <message>
        <source>Serie</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Høyre/venstre øye</source>
        <translation>Right/left eye</translation>
    </message>
    <message>
        <source>Enkelt undersøkelse</source>
        <translation>Single examination</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Ingen undersøkelser</source>
        <translation>No examinations</translation>
    </message>
    <message>
        <source>Begge øyne</source>
        <translation>Both eyes</translation>
    </message>
    <message>
        <source>Enkelt analyse</source>
        <translation>Single analysis</translation>
    </message>
    <message>
        <source>Totalavvik (dB)</source>
        <translation>Total deviation (dB)</translation>
    </message>
    <message>
        <source>Terskel (dB)</source>
        <translation>Threshold (dB)</translation>
    </message>
    <message>
        <source>Ingen undersøkelse</source>
        <translation>No examination</translation>
    </message>
    <message>
        <source>Trend analyse</source>
        <translation>Trend analysis</translation>
    </message>
    <message>
        <source>Ingen</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Like (even)</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Ulike (odd)</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Hastighet</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Paritet</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Databiter</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Stoppbiter</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Håndtrykk</source>
        <translation>Handshake</translation>
    </message>
    <message>
        <source>Pause som avbryter</source>
        <translation>Time-out</translation>
    </message>
    <message>
        <source>Seriell</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Enheter</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Ny</source>
        <translation>New</translation>
    </message>
    <message>
        <source>  f.</source>
        <translation>  b.</translation>
    </message>
    <message>
        <source>Visus</source>
        <translation>Visual acuity</translation>
    </message>
    <message>
        <source>Refraksjon </source>
        <translation>Refraction </translation>
    </message>
    <message>
        <source>Pupille</source>
        <translation>Pupil</translation>
    </message>
    <message>
        <source>Strategi: </source>
        <translation>Strategy: </translation>
    </message>
    <message>
        <source>Stimulus %1</source>
        <translation>Stimulus %1</translation>
    </message>
    <message>
        <source>Varighet %1 s</source>
        <translation>Duration %1 s</translation>
    </message>
    <message>
        <source>Testtid %1:%2</source>
        <translation>Test time %1:%2</translation>
    </message>
    <message>
        <source>Advarsel: fødselsdato i undersøkelsen %1 (%2) avviker fra pasientens (%3)</source>
        <translation>Warning: the date of birth in the examination of %1 (%2) differs from the patient&apos;s (%3)</translation>
    </message>
    <message>
        <source> (over grensen)</source>
        <translation> (over the limit)</translation>
    </message>
    <message>
        <source>Fiksasjonstap</source>
        <translation>Fixation losses</translation>
    </message>
    <message>
        <source>Falske pos.</source>
        <translation>False pos.</translation>
    </message>
    <message>
        <source>Falske neg.</source>
        <translation>False neg.</translation>
    </message>
    <message>
        <source>Gråtone</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Mønsteravvik (dB)</source>
        <translation>Pattern deviation (dB)</translation>
    </message>
    <message>
        <source>Ingen helning: for få undersøkelser</source>
        <translation>No slope: too few examinations</translation>
    </message>
    <message>
        <source>n = %1 over %2 år</source>
        <translation>n = %1 over %2 years</translation>
    </message>
    <message>
        <source>, %1 uten normalverdier</source>
        <translation>, %1 without normal values</translation>
    </message>
    <message>
        <source>For kort serie til å bedømme (under %1 undersøkelser eller %2 år)</source>
        <translation>Series too short to judge (under %1 examinations or %2 years)</translation>
    </message>
    <message>
        <source>inkluderer normal aldring</source>
        <translation>includes normal ageing</translation>
    </message>
    <message>
        <source>Undersøkelsen har ingen egne normalverdier: postens totalavvik, mønsteravvik, MTD, PSD og GH vises ikke</source>
        <translation>The examination has no normal values of its own: the record&apos;s total deviation, pattern deviation, MTD, PSD and GH are not shown</translation>
    </message>
    <message>
        <source>%1 av %2 undersøkelser har ingen egne normalverdier: de er utelatt fra MTD</source>
        <translation>Left out of MTD for lack of normal values of their own: %1 of %2 examinations</translation>
    </message>
    <message>
        <source>Postens normaler:</source>
        <translation>Record&apos;s normals:</translation>
    </message>
    <message>
        <source>Totalavvik (p)</source>
        <translation>Total deviation (p)</translation>
    </message>
    <message>
        <source>Mønsteravvik (p)</source>
        <translation>Pattern deviation (p)</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>Ingen normativ analyse: feltet har ingen 24-2-punkter</source>
        <translation>No normative analysis: the field has no 24-2 points</translation>
    </message>
    <message>
        <source>Ingen normativ analyse: alderen er ukjent</source>
        <translation>No normative analysis: the age is unknown</translation>
    </message>
    <message>
        <source>Ingen normativ analyse</source>
        <translation>No normative analysis</translation>
    </message>
    <message>
        <source>Ufullstendig 24-2 (%1 av 52 punkter): MD og PSD uten signifikansnivå</source>
        <translation>Incomplete 24-2 (%1 of 52 points): MD and PSD without significance level</translation>
    </message>
    <message>
        <source>Normativ analyse på 24-2-punktene (%1 av %2 punkter)</source>
        <translation>Normative analysis on the 24-2 points (%1 of %2 points)</translation>
    </message>
    <message>
        <source>GH %1 dB (normativ)</source>
        <translation>GH %1 dB (normative)</translation>
    </message>
    <message>
        <source>Punktvis trend (dB/år)</source>
        <translation>Pointwise (dB/year)</translation>
    </message>
    <message>
        <source>For få undersøkelser for punktvis trend</source>
        <translation>Too few examinations for a pointwise trend</translation>
    </message>
    <message>
        <source>PoPLR: for få undersøkelser</source>
        <translation>PoPLR: too few examinations</translation>
    </message>
    <message>
        <source>(%1 permutasjoner, %2 punkter)</source>
        <translation>(%1 permutations, %2 points)</translation>
    </message>
    <message>
        <source>Postens totalavvik (dB)</source>
        <translation>Record&apos;s total deviation (dB)</translation>
    </message>
    <message>
        <source>Postens mønsteravvik (dB)</source>
        <translation>Record&apos;s pattern deviation (dB)</translation>
    </message>
    <message>
        <source>alderskorrigert av postens normaler</source>
        <translation>age-corrected by the record&apos;s normals</translation>
    </message>
    <message>
        <source>normativ 24-2, vektet</source>
        <translation>normative 24-2, weighted</translation>
    </message>
    <message>
        <source>Rød rute: fall over 1 dB/år</source>
        <translation>Red square: loss over 1 dB/year</translation>
    </message>
    <message>
        <source>. Lisens: Apache License 2.0; NOTICE følger programmet.</source>
        <translation>. Licence: Apache License 2.0; the NOTICE comes with the program.</translation>
    </message>
    <message>
        <source>, 1 upålitelig utelatt (hul, * ved kartet)</source>
        <translation>, 1 unreliable left out (hollow, * by the map)</translation>
    </message>
    <message>
        <source>, %1 upålitelige utelatt (hul, * ved kartet)</source>
        <translation>, %1 unreliable left out (hollow, * by the map)</translation>
    </message>
    <message>
        <source>Ingen felles 24-2-punkter for punktvis trend</source>
        <translation>No 24-2 points in common for a pointwise trend</translation>
    </message>
    <message>
        <source>Helninger og PoPLR på totalavvik (alderskorrigert),</source>
        <translation>Slopes and PoPLR on total deviation (age-corrected),</translation>
    </message>
    <message>
        <source>Helninger og PoPLR på målt følsomhet (med normal aldring),</source>
        <translation>Slopes and PoPLR on measured sensitivity (normal ageing included),</translation>
    </message>
    <message>
        <source>%1 av %2 undersøkelser</source>
        <translation>%1 of %2 examinations</translation>
    </message>
    <message>
        <source>, 1 upålitelig utelatt</source>
        <translation>, 1 unreliable left out</translation>
    </message>
    <message>
        <source>, %1 upålitelige utelatt</source>
        <translation>, %1 unreliable left out</translation>
    </message>
    <message>
        <source>, %1 uten kjent alder</source>
        <translation>, %1 without a known age</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>Forhåndsvisning: %1</source>
        <translation>Print preview: %1</translation>
    </message>
    <message>
        <source>Kan ikke lage mappen %1.</source>
        <translation>Cannot make the folder %1.</translation>
    </message>
    <message>
        <source>Kan ikke skrive %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>pasient-ID %1 finnes ikke i registeret</source>
        <translation>patient ID %1 is not in the register</translation>
    </message>
    <message>
        <source>fødselsdatoen %1 stemmer ikke med registerets %2</source>
        <translation>the birth date %1 differs from the register&apos;s %2</translation>
    </message>
    <message>
        <source>undersøkelsen (samme øye og testtidspunkt) finnes allerede i serien</source>
        <translation>the examination (same eye and test moment) is already in the series</translation>
    </message>
    <message>
        <source>Ingenting ble sendt til %1: %2</source>
        <translation>Nothing was sent to %1: %2</translation>
    </message>
    <message>
        <source>C-ECHO ble ikke besvart (%1)</source>
        <translation>C-ECHO was not answered (%1)</translation>
    </message>
    <message>
        <source>%1: mottakeren tar ikke imot denne typen</source>
        <translation>%1: the receiver does not accept this kind</translation>
    </message>
    <message>
        <source>%1: mottakeren svarte med status 0x%2</source>
        <translation>%1: the receiver answered with status 0x%2</translation>
    </message>
    <message>
        <source>%1 av %2 instanser ble ikke mottatt av %3.</source>
        <translation>%1 of %2 instances were not received by %3.</translation>
    </message>
    <message>
        <source>ikke en synsfeltmåling (OPV)</source>
        <translation>not a visual field measurement (OPV)</translation>
    </message>
    <message>
        <source>øyet er ikke oppgitt</source>
        <translation>the eye is not given</translation>
    </message>
    <message>
        <source>testdato og -tid mangler</source>
        <translation>the test date and time are missing</translation>
    </message>
    <message>
        <source>flere enn 400 testpunkter</source>
        <translation>more than 400 test points</translation>
    </message>
    <message>
        <source>ikke en DICOM-fil</source>
        <translation>not a DICOM file</translation>
    </message>
    <message>
        <source>Pasient %1 finnes ikke i registeret.</source>
        <translation>Patient %1 is not in the register.</translation>
    </message>
    <message>
        <source>%1 undersøkelser kunne ikke leses: %2</source>
        <translation>%1 examinations could not be read: %2</translation>
    </message>
    <message>
        <source>Enkeltfelt</source>
        <translation>Single field</translation>
    </message>
    <message>
        <source>Høyre og venstre øye</source>
        <translation>Right and left eye</translation>
    </message>
    <message>
        <source>Ta med utskriftene av undersøkelsene?</source>
        <translation>Include the printouts of the examinations?</translation>
    </message>
    <message>
        <source>DICOM-mottakeren kunne ikke starte på port %1 (%2).</source>
        <translation>The DICOM receiver could not start on port %1 (%2).</translation>
    </message>
    <message>
        <source>ingen pasient er åpen</source>
        <translation>no patient is open</translation>
    </message>
    <message>
        <source>den gjelder pasient-ID %1</source>
        <translation>it is for patient ID %1</translation>
    </message>
    <message>
        <source>pasienten lagres nå</source>
        <translation>the patient is being saved</translation>
    </message>
    <message>
        <source>Eksporter DICOM til mappen</source>
        <translation>Export DICOM to the folder</translation>
    </message>
    <message>
        <source>%1 DICOM-filer ble skrevet til %2.</source>
        <translation>%1 DICOM files were written to %2.</translation>
    </message>
    <message>
        <source>Ingen PACS er satt i profilen (seksjon DICOM: PeerAETitle, PeerHost og PeerPort).</source>
        <translation>No PACS is set in the profile (section DICOM: PeerAETitle, PeerHost and PeerPort).</translation>
    </message>
    <message>
        <source>%1 instanser ble sendt til %2.</source>
        <translation>%1 instances were sent to %2.</translation>
    </message>
    <message>
        <source>… og %1 til</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>Eksporter DICOM…</source>
        <translation>Export DICOM…</translation>
    </message>
    <message>
        <source>Send til PACS</source>
        <translation>Send to PACS</translation>
    </message>
    <message>
        <source>Ikke lagret</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>Innsamlede undersøkelser ble ikke lagret i databasen forrige gang (antall: %1):
%2

Lagre dem nå?</source>
        <translation>Collected examinations were not stored in the database last time (count: %1):
%2

Store them now?</translation>
    </message>
    <message>
        <source>1 undersøkelse ble lagret.</source>
        <translation>1 examination was stored.</translation>
    </message>
    <message>
        <source>%1 undersøkelser ble lagret.</source>
        <translation>%1 examinations were stored.</translation>
    </message>
    <message>
        <source>%1 av de innsamlede undersøkelsene fantes fra før i databasen og ble ikke lagret på nytt.</source>
        <translation>%1 of the collected examinations were in the database already and were not stored again.</translation>
    </message>
    <message>
        <source>Innsamlede undersøkelser som ikke er lagret (antall: %1), slettes for godt og kan ikke hentes tilbake. Slette dem?</source>
        <translation>Collected examinations that are not stored (count: %1) are deleted for good and cannot be recovered. Delete them?</translation>
    </message>
    <message>
        <source>Undersøkelsen kunne ikke tas vare på på denne maskinen (%1) og ble ikke lagt til.</source>
        <translation>The examination could not be kept on this computer (%1) and was not added.</translation>
    </message>
    <message>
        <source>ukjent feil</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Undersøkelsene kunne ikke tas vare på på denne maskinen (%1). %2 av %3 ble lagt til; de ligger fortsatt på utklippstavlen.</source>
        <translation>The examinations could not be kept on this computer (%1). %2 of %3 were added; they are still on the clipboard.</translation>
    </message>
    <message>
        <source>ingen database</source>
        <translation>no database</translation>
    </message>
    <message>
        <source>Undersøkelsen ble ikke lagret:</source>
        <translation>The examination was not stored:</translation>
    </message>
    <message>
        <source>%1 av %2 undersøkelser ble ikke lagret:</source>
        <translation>%1 of %2 examinations were not stored:</translation>
    </message>
    <message>
        <source>%1: 1 innsamlet undersøkelse er ikke lagret.</source>
        <translation>%1: 1 collected examination is not stored.</translation>
    </message>
    <message>
        <source>%1: %2 innsamlede undersøkelser er ikke lagret.</source>
        <translation>%1: %2 collected examinations are not stored.</translation>
    </message>
    <message>
        <source>Databasen kan ikke nås nå. Undersøkelsene er tatt vare på på denne maskinen og kan lagres når databasen kan nås igjen.</source>
        <translation>The database cannot be reached now. The examinations are kept on this computer and can be stored when the database can be reached again.</translation>
    </message>
    <message>
        <source>Lagringen mislyktes fordi databasen ikke kunne nås:
%1</source>
        <translation>The save failed because the database could not be reached:
%1</translation>
    </message>
    <message>
        <source>Innsamlede undersøkelser som venter for %1: %2. Ja prøver å lagre dem nå. Nei sletter dem. «Behold til neste gang» lar dem ligge på denne maskinen; de tilbys igjen når programmet startes neste gang og når pasienten åpnes.</source>
        <translation>Collected examinations waiting for %1: %2. Yes tries to store them now. No deletes them. «Keep until next time» leaves them on this computer; they are offered again when the program next starts and when the patient is opened.</translation>
    </message>
    <message>
        <source>Pasienten forblir åpen med dem, så lagringen kan prøves igjen.</source>
        <translation>The patient stays open with them, so the save can be tried again.</translation>
    </message>
    <message>
        <source>Undersøkelser som ble samlet inn for %1 tidligere, er ikke lagret i databasen (antall: %2). Lagre dem nå?</source>
        <translation>Examinations collected earlier for %1 are not stored in the database (count: %2). Store them now?</translation>
    </message>
    <message>
        <source>Pasienten lukkes. Undersøkelsene ligger fortsatt på utklippstavlen; lim dem inn når pasienten er åpen.</source>
        <translation>The patient is closing. The examinations are still on the clipboard; paste them when the patient is open.</translation>
    </message>
    <message>
        <source>En undersøkelse kom fra perimeteret mens pasienten lukkes. Perimeteret beholder den: send den på nytt når pasienten den hører til, er åpen.</source>
        <translation>An examination came from the perimeter while the patient was closing. The perimeter keeps it: send it again when the patient it belongs to is open.</translation>
    </message>
    <message>
        <source>En undersøkelse fra perimeteret kunne ikke tas vare på på denne maskinen (%1). Perimeteret beholder den: send den på nytt.</source>
        <translation>An examination from the perimeter could not be kept on this computer (%1). The perimeter keeps it: send it again.</translation>
    </message>
    <message>
        <source>Databasen svarte ikke og oppga ingen grunn (%1).</source>
        <translation>The database did not answer and gave no reason (%1).</translation>
    </message>
    <message>
        <source>Behold til neste gang</source>
        <translation>Keep until next time</translation>
    </message>
    <message>
        <source>Pasienten har %1 lagrede undersøkelser, flere enn serien har plass til (høyst %2 oppføringer). De %3 nyeste vises, med plass til dagens nye; de %4 eldste vises ikke, men er fortsatt lagret.</source>
        <translation>The patient has %1 stored examinations, more than the series holds (at most %2 entries). The newest %3 are shown, with room for today&apos;s new ones; the oldest %4 are not shown but remain stored.</translation>
    </message>
    <message>
        <source>født %1</source>
        <translation>born %1</translation>
    </message>
    <message>
        <source>uten navn og fødselsdato</source>
        <translation>without name or birth date</translation>
    </message>
    <message>
        <source>pasient-ID «%1» er ikke et pasientnummer slik registeret skriver det</source>
        <translation>patient ID «%1» is not a patient number as the register writes it</translation>
    </message>
    <message>
        <source>filen oppgir ingen fødselsdato</source>
        <translation>the file gives no birth date</translation>
    </message>
    <message>
        <source>navnet %1 stemmer ikke med registerets %2</source>
        <translation>the name %1 differs from the register&apos;s %2</translation>
    </message>
    <message>
        <source>kjønnet %1 stemmer ikke med registerets %2</source>
        <translation>the sex %1 differs from the register&apos;s %2</translation>
    </message>
    <message>
        <source>Ingen VFI: feltet har ingen 24-2-punkter</source>
        <translation>No VFI: the field has no 24-2 points</translation>
    </message>
    <message>
        <source>Ingen VFI: ikke et 24-2-felt</source>
        <translation>No VFI: not a 24-2 field</translation>
    </message>
    <message>
        <source>Ingen VFI: ufullstendig 24-2-felt</source>
        <translation>No VFI: incomplete 24-2 field</translation>
    </message>
    <message>
        <source>Ingen VFI: alderen er ukjent</source>
        <translation>No VFI: the age is unknown</translation>
    </message>
    <message>
        <source>Ikke lagret fordi identiteten avviker og ikke ble bekreftet: %1. De er fortsatt innsamlet og tatt vare på på denne maskinen.</source>
        <translation>Not stored because the identity differs and was not confirmed: %1. They are still collected and kept on this computer.</translation>
    </message>
    <message>
        <source>Identiteten avviker: undersøkelsen fra %1 ble tatt av %2, men den åpne pasienten er %3.

Lagre den hos %3?</source>
        <translation>The identity differs: the examination of %1 was taken of %2, but the open patient is %3.

Store it with %3?</translation>
    </message>
    <message>
        <source>De tilbys igjen når pasienten åpnes.</source>
        <translation>They are offered again when the patient is opened.</translation>
    </message>
    <message>
        <source>Undersøkelsen på utklippstavlen ble tatt av %1, men den åpne pasienten er %2.

Legge den til hos %2?</source>
        <translation>The examination on the clipboard was taken of %1, but the open patient is %2.

Add it to %2?</translation>
    </message>
    <message>
        <source>%1 av %2 undersøkelser på utklippstavlen ble tatt av en annen enn den åpne pasienten, %3:
%4

Legge alle %2 til hos %3?</source>
        <translation>%1 of %2 examinations on the clipboard were taken of someone other than the open patient, %3:
%4

Add all %2 to %3?</translation>
    </message>
    <message>
        <source>Identitet avviker: tatt av %1</source>
        <translation>Identity differs: taken of %1</translation>
    </message>
    <message>
        <source>%1 tatt av %2</source>
        <translation>%1 taken of %2</translation>
    </message>
    <message>
        <source>Identitet avviker: %1</source>
        <translation>Identity differs: %1</translation>
    </message>
    <message>
        <source>Ingen framskriving (under %1 undersøkelser over %2 år)</source>
        <translation>No projection (under %1 examinations over %2 years)</translation>
    </message>
    <message>
        <source>%1 %/år (95 % KI %2 til %3, tosidig), p %4 (ensidig)</source>
        <translation>%1 %/year (95 % CI %2 to %3, two-sided), p %4 (one-sided)</translation>
    </message>
    <message>
        <source>, %1 uten VFI</source>
        <translation>, %1 without a VFI</translation>
    </message>
    <message>
        <source>Om %1 år: %2 % (framskrevet)</source>
        <translation>In %1 years: %2 % (projected)</translation>
    </message>
    <message>
        <source>Advarsel: pasienten har ingen registrert fødselsdato; alderen er undersøkelsens</source>
        <translation>Warning: the patient has no registered date of birth; the age is the examination&apos;s</translation>
    </message>
    <message>
        <source>Advarsel: fødselsdato %1 i %2 undersøkelser (%3 – %4) avviker fra pasientens (%5)</source>
        <translation>Warning: date of birth %1 in %2 examinations (%3 – %4) differs from the patient&apos;s (%5)</translation>
    </message>
    <message>
        <source>%1 år (undersøkelsens)</source>
        <translation>%1 years (the examination&apos;s)</translation>
    </message>
    <message>
        <source>%1 (pasientnr. %2)</source>
        <translation>%1 (patient no. %2)</translation>
    </message>
    <message>
        <source>1 undersøkelse ble lagret:</source>
        <translation>1 examination was stored:</translation>
    </message>
    <message>
        <source>%1 undersøkelser ble lagret:</source>
        <translation>%1 examinations were stored:</translation>
    </message>
    <message>
        <source>kan lagres</source>
        <translation>can be stored</translation>
    </message>
    <message>
        <source>skadet eller endret</source>
        <translation>damaged or altered</translation>
    </message>
    <message>
        <source>samlet inn for en annen klinikk</source>
        <translation>collected for another clinic</translation>
    </message>
    <message>
        <source>ikke en vanlig fil</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>pasienten finnes ikke i registeret</source>
        <translation>the patient is not in the register</translation>
    </message>
    <message>
        <source>pasientens identitet stemmer ikke med registeret</source>
        <translation>the patient&apos;s identity differs from the register&apos;s</translation>
    </message>
    <message>
        <source>kunne ikke kontrolleres</source>
        <translation>could not be checked</translation>
    </message>
    <message>
        <source>høyre øye</source>
        <translation>right eye</translation>
    </message>
    <message>
        <source>venstre øye</source>
        <translation>left eye</translation>
    </message>
    <message>
        <source>øye ukjent</source>
        <translation>eye unknown</translation>
    </message>
    <message>
        <source>%1 (pasientnr. %2), %3-%4-%5 %6:%7, %8</source>
        <translation>%1 (patient no. %2), %3-%4-%5 %6:%7, %8</translation>
    </message>
    <message>
        <source> (registeret: %1)</source>
        <translation> (the register: %1)</translation>
    </message>
    <message>
        <source>; ble ikke flyttet: %1</source>
        <translation>; not moved: %1</translation>
    </message>
    <message>
        <source>1 innsamlet undersøkelse kan ikke lagres i denne databasen</source>
        <translation>1 collected examination cannot be stored in this database</translation>
    </message>
    <message>
        <source>%1 innsamlede undersøkelser kan ikke lagres i denne databasen</source>
        <translation>%1 collected examinations cannot be stored in this database</translation>
    </message>
    <message>
        <source>De er lagt til side i %1, verken lagret eller slettet. «Innsamlede undersøkelser» i menyen Innsamling viser dem og lagrer dem som nå kan lagres.</source>
        <translation>They were set aside in %1, neither stored nor deleted. «Collected examinations» in the Collection menu shows them and stores those that can be stored now.</translation>
    </message>
    <message>
        <source>klinikk %1: %2</source>
        <translation>clinic %1: %2</translation>
    </message>
    <message>
        <source>På denne maskinen venter %1 innsamlede undersøkelser som tilhører en annen klinikkdatabase enn den du er logget inn i:
%2

De lagres ikke her. De tilbys når den databasen de ble samlet inn for, åpnes igjen.</source>
        <translation>%1 collected examinations on this computer belong to another clinic database than the one you are logged in to:
%2

They are not stored here. They are offered when the database they were collected for is opened again.</translation>
    </message>
    <message>
        <source>DICOM-mottakeren avviste en forbindelse fra %1: AE-tittelen %2 er ikke blant dem profilen tillater (seksjon DICOM, Callers).</source>
        <translation>The DICOM receiver refused a connection from %1: the AE title %2 is not among those the profile allows (section DICOM, Callers).</translation>
    </message>
    <message>
        <source>Tilpass bredden</source>
        <translation>Fit width</translation>
    </message>
    <message>
        <source>Hele siden</source>
        <translation>Fit page</translation>
    </message>
    <message>
        <source>Større</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Mindre</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Skriv ut</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>flere enn %1 elementer</source>
        <translation>more than %1 elements</translation>
    </message>
    <message>
        <source>et element er lengre enn %1 byte</source>
        <translation>an element is longer than %1 bytes</translation>
    </message>
    <message>
        <source>DICOM-strukturen holder ikke ved byte %1</source>
        <translation>the DICOM structure breaks at byte %1</translation>
    </message>
    <message>
        <source>sekvensene ligger dypere enn %1 nivåer</source>
        <translation>the sequences nest deeper than %1 levels</translation>
    </message>
    <message>
        <source>filen er større enn %1 byte</source>
        <translation>the file is larger than %1 bytes</translation>
    </message>
    <message>
        <source>ingen testpunkter</source>
        <translation>no test points</translation>
    </message>
    <message>
        <source>testpunkt %1</source>
        <translation>test point %1</translation>
    </message>
    <message>
        <source>%1 mangler sine koordinater</source>
        <translation>%1 lacks its coordinates</translation>
    </message>
    <message>
        <source>%1 ligger utenfor ±90°</source>
        <translation>%1 lies beyond ±90°</translation>
    </message>
    <message>
        <source>%1: stedet er gitt to ganger</source>
        <translation>%1: the location is given twice</translation>
    </message>
    <message>
        <source>%1: sensitiviteten %2 dB er ikke mellom 0 og %3 dB</source>
        <translation>%1: the sensitivity %2 dB is not between 0 and %3 dB</translation>
    </message>
    <message>
        <source>%1: stimulusresultatet «%2» er ukjent</source>
        <translation>%1: the stimulus result &quot;%2&quot; is unknown</translation>
    </message>
    <message>
        <source>Pasientens undersøkelser kunne ikke leses fra databasen.</source>
        <translation>The patient&apos;s examinations could not be read from the database.</translation>
    </message>
    <message>
        <source>En annen arbeidsstasjon holder databasefilen låst, og ventetiden gikk ut.</source>
        <translation>Another workstation holds the database file locked, and the wait ran out.</translation>
    </message>
    <message>
        <source>En annen arbeidsstasjon holder tabellen låst, og serveren ga opp å vente på den.</source>
        <translation>Another workstation holds the table locked, and the server gave up waiting for it.</translation>
    </message>
    <message>
        <source>Serveren ble ikke ferdig innen tidsgrensen for én spørring.</source>
        <translation>The server did not finish within the time limit of one statement.</translation>
    </message>
    <message>
        <source>Serveren bekreftet ikke lagringen i tide; den kan være lagret eller ikke.</source>
        <translation>The server did not confirm the save in time; it may have been stored or not.</translation>
    </message>
    <message>
        <source>Serveren svarte ikke i tide, og arbeidet ble ikke gjort.</source>
        <translation>The server did not answer in time, and the work was not done.</translation>
    </message>
    <message>
        <source>pasientregisteret kunne ikke leses fra databasen: %1</source>
        <translation>the patient register could not be read from the database: %1</translation>
    </message>
    <message>
        <source>pasientens undersøkelser kunne ikke leses fra databasen: %1</source>
        <translation>the patient&apos;s examinations could not be read from the database: %1</translation>
    </message>
    <message>
        <source>Pasientregisteret kunne ikke leses fra databasen: %1</source>
        <translation>The patient register could not be read from the database: %1</translation>
    </message>
    <message>
        <source>Pasientens undersøkelser kunne ikke leses fra databasen: %1</source>
        <translation>The patient&apos;s examinations could not be read from the database: %1</translation>
    </message>
    <message>
        <source>% mot alder</source>
        <translation>% against age</translation>
    </message>
    <message>
        <source>Hendelsesanalyse bare for hele 24-2-felt</source>
        <translation>Event analysis only for whole 24-2 fields</translation>
    </message>
    <message>
        <source>Ingen hendelsesanalyse: alderen er ukjent</source>
        <translation>No event analysis: the age is unknown</translation>
    </message>
    <message>
        <source>Ingen hendelsesanalyse: færre enn to pålitelige undersøkelser</source>
        <translation>No event analysis: fewer than two reliable examinations</translation>
    </message>
    <message>
        <source>ID avviker</source>
        <translation>ID differs</translation>
    </message>
    <message>
        <source>Innsamlede undersøkelser som venter på denne maskinen eller er lagt til side (%1), og hvorfor:</source>
        <translation>Collected examinations waiting on this computer or set aside (%1), and why:</translation>
    </message>
    <message>
        <source>Lagt til side: </source>
        <translation>Set aside: </translation>
    </message>
    <message>
        <source>Venter: </source>
        <translation>Waiting: </translation>
    </message>
    <message>
        <source>Ingen innsamlede undersøkelser venter.</source>
        <translation>No collected examinations are waiting.</translation>
    </message>
    <message>
        <source>Den innsamlede undersøkelsen %1 slettes for godt og kan ikke hentes tilbake. Slette den?</source>
        <translation>The collected examination %1 is deleted for good and cannot be recovered. Delete it?</translation>
    </message>
    <message>
        <source>Innsamlede undersøkelser</source>
        <translation>Collected examinations</translation>
    </message>
    <message>
        <source>&amp;Lagre dem som kan lagres nå</source>
        <translation>&amp;Store those that can be stored now</translation>
    </message>
    <message>
        <source>&amp;Slett valgt...</source>
        <translation>&amp;Delete selected...</translation>
    </message>
    <message>
        <source>Lukk</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Innsamlede &amp;undersøkelser...</source>
        <translation>Collected &amp;examinations...</translation>
    </message>
    <message>
        <source>Utelatt fordi identiteten avviker og ikke er bekreftet: %1</source>
        <translation>Left out because the identity differs and is not confirmed: %1</translation>
    </message>
    <message>
        <source>mappen %1 fra en tidligere Lumetra: %2</source>
        <translation>the folder %1 of an earlier Lumetra: %2</translation>
    </message>
    <message>
        <source>Det en tidligere Lumetra la i sin mappe, kan ikke knyttes til en klinikk og lagres ikke; det blir liggende der til noen fjerner det.</source>
        <translation>What an earlier Lumetra left in its folder cannot be tied to a clinic and is not stored; it stays there until someone removes it.</translation>
    </message>
    <message>
        <source>Sannsynlig progresjon (%1)</source>
        <translation>Likely progression (%1)</translation>
    </message>
    <message>
        <source>Mulig progresjon (%1)</source>
        <translation>Possible progression (%1)</translation>
    </message>
    <message>
        <source>Ingen progresjonshendelse</source>
        <translation>No progression event</translation>
    </message>
    <message>
        <source>Hendelser (PD)</source>
        <translation>Events (PD)</translation>
    </message>
    <message>
        <source>Grunnlinje: %1 og %2</source>
        <translation>Baseline: %1 and %2</translation>
    </message>
    <message>
        <source>Kartet: oppfølging %1</source>
        <translation>Map: follow-up %1</translation>
    </message>
    <message>
        <source>Ingen oppfølging ennå</source>
        <translation>No follow-up yet</translation>
    </message>
    <message>
        <source>grenser fra test–retest-data (%1 øyne)</source>
        <translation>limits from test–retest data (%1 eyes)</translation>
    </message>
    <message>
        <source>bare denne</source>
        <translation>this test only</translation>
    </message>
    <message>
        <source>2 på rad</source>
        <translation>2 in a row</translation>
    </message>
    <message>
        <source>3 eller flere på rad</source>
        <translation>3 or more in a row</translation>
    </message>
    <message>
        <source>De %1 eldste undersøkelsene, som serien ikke viser, er ikke med; lumetra-admin dicom-export tar dem alle.</source>
        <translation>The oldest %1 examinations, which the series does not show, are not included; lumetra-admin dicom-export takes them all.</translation>
    </message>
    <message>
        <source>Loggsamleren %1:%2 svarer ikke (%3). Tilgangsloggens rader venter på denne maskinen og sendes når den svarer igjen.</source>
        <translation>The log collector %1:%2 does not answer (%3). The access log&apos;s rows wait on this machine and are sent when it answers again.</translation>
    </message>
    <message>
        <source>ikke sendt: %1 svarte ikke (%2)</source>
        <translation>not sent: %1 did not answer (%2)</translation>
    </message>
    <message>
        <source>%1: sendt</source>
        <translation>%1: sent</translation>
    </message>
    <message>
        <source>pasientnr. %1 (filen %2)</source>
        <translation>patient no. %1 (the file %2)</translation>
    </message>
    <message>
        <source>filen %1</source>
        <translation>the file %1</translation>
    </message>
    <message>
        <source>undersøkelsen bærer en annen pasients identitet (%1); åpne pasienten i Lumetra for å avgjøre den</source>
        <translation>the examination carries another patient&apos;s identity (%1); open the patient in Lumetra to decide on it</translation>
    </message>
    <message>
        <source>overføringssyntaksen «%1» tas ikke imot</source>
        <translation>the transfer syntax &quot;%1&quot; is not accepted</translation>
    </message>
    <message>
        <source>1 innsamlet undersøkelse kunne ikke kontrolleres mot registeret nå og venter til neste gang:</source>
        <translation>1 collected examination could not be checked against the register now and waits until next time:</translation>
    </message>
    <message>
        <source>%1 innsamlede undersøkelser kunne ikke kontrolleres mot registeret nå og venter til neste gang:</source>
        <translation>%1 collected examinations could not be checked against the register now and wait until next time:</translation>
    </message>
    <message>
        <source>Undersøkelsen er ikke lagret ennå. Lagre den før trenden endres.</source>
        <translation>The examination is not stored yet. Store it before changing the trend.</translation>
    </message>
    <message>
        <source>Trendvalgene kunne ikke leses: %1</source>
        <translation>The trend choices could not be read: %1</translation>
    </message>
    <message>
        <source>Timebestillingen til undersøkelse nr. %1 kunne ikke leses: %2</source>
        <translation>The worklist booking of examination no. %1 could not be read: %2</translation>
    </message>
    <message>
        <source>Læringseffekt</source>
        <translation>Learning effect</translation>
    </message>
    <message>
        <source>Upålitelig felt</source>
        <translation>Unreliable field</translation>
    </message>
    <message>
        <source>Feil øye eller pasient</source>
        <translation>Wrong eye or patient</translation>
    </message>
    <message>
        <source>Feil program eller innstilling</source>
        <translation>Wrong program or setting</translation>
    </message>
    <message>
        <source>Hvorfor utelates undersøkelsen %1 fra trenden? Velg, eller skriv en grunn.</source>
        <translation>Why is the examination of %1 left out of the trend? Choose, or write a reason.</translation>
    </message>
    <message>
        <source>ensidig p %1</source>
        <translation>one-sided p %1</translation>
    </message>
    <message>
        <source>, %1 utelatt av klinikeren</source>
        <translation>, %1 left out by the clinician</translation>
    </message>
    <message>
        <source>OS og OD</source>
        <translation>OS and OD</translation>
    </message>
    <message>
        <source>upålitelig</source>
        <translation>unreliable</translation>
    </message>
    <message>
        <source>Utelat fra trenden…</source>
        <translation>Leave out of the trend…</translation>
    </message>
    <message>
        <source>Ta med i trenden</source>
        <translation>Take into the trend</translation>
    </message>
    <message>
        <source>Fjern grunnlinjen</source>
        <translation>Remove the baseline</translation>
    </message>
    <message>
        <source>Sett som grunnlinje</source>
        <translation>Set as baseline</translation>
    </message>
    <message>
        <source>%1 av %2 utelatt av %3</source>
        <translation>%1 of %2 left out by %3</translation>
    </message>
    <message>
        <source>Grunnlinje %1 (%2 før den), satt av %3</source>
        <translation>Baseline %1 (%2 before it), set by %3</translation>
    </message>
    <message>
        <source>med ensidig p &lt; 1 % (%1 punkter);</source>
        <translation>with one-sided p &lt; 1 % (%1 points);</translation>
    </message>
    <message>
        <source>rødt tall: ensidig p &lt; 5 %</source>
        <translation>red number: one-sided p &lt; 5 %</translation>
    </message>
    <message>
        <source>Utelatt: %1</source>
        <translation>Left out: %1</translation>
    </message>
    <message>
        <source>Før grunnlinjen</source>
        <translation>Before the baseline</translation>
    </message>
    <message>
        <source> grunnlinje</source>
        <translation> baseline</translation>
    </message>
    <message>
        <source>%1 dB/år (95 % KI %2 til %3, tosidig), p %4 (ensidig)</source>
        <translation>%1 dB/year (95 % CI %2 to %3, two-sided), p %4 (one-sided)</translation>
    </message>
    <message>
        <source>, %1 utelatt av klinikeren (hul firkant)</source>
        <translation>, %1 left out by the clinician (hollow square)</translation>
    </message>
    <message>
        <source>år</source>
        <translation>years</translation>
    </message>
    <message>
        <source>Utelat fra trenden</source>
        <translation>Leave out of the trend</translation>
    </message>
    <message>
        <source>&amp;Lukk</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>&amp;Neste vindu</source>
        <translation>&amp;Next window</translation>
    </message>
    <message>
        <source>&amp;Forrige vindu</source>
        <translation>&amp;Previous window</translation>
    </message>
    <message>
        <source>(enhet %1 %)</source>
        <translation>(device %1 %)</translation>
    </message>
    <message>
        <source>en pasient lagres nå</source>
        <translation>a patient is being saved</translation>
    </message>
    <message>
        <source>En undersøkelse fra perimeteret (time %1) er lagret hos %2, pasientnummer %3.</source>
        <translation>An examination from the perimeter (booking %1) was stored for %2, patient number %3.</translation>
    </message>
    <message>
        <source>Tilgangsloggen tok den ikke: %1</source>
        <translation>The access log did not take it: %1</translation>
    </message>
    <message>
        <source>timeboken kunne ikke leses fra databasen: %1</source>
        <translation>the schedule could not be read from the database: %1</translation>
    </message>
    <message>
        <source>aksesjonsnummeret %1 gjelder en time for en annen pasient enn pasient-ID %2</source>
        <translation>the accession number %1 is a booking of another patient than patient ID %2</translation>
    </message>
    <message>
        <source>%1 finnes ikke.</source>
        <translation>%1 does not exist.</translation>
    </message>
    <message>
        <source>--patient tar et pasientnummer, ikke «%1».</source>
        <translation>--patient takes a patient number, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>--since tar en dato ÅÅÅÅ-MM-DD, ikke «%1».</source>
        <translation>--since takes a date YYYY-MM-DD, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Tilgangsloggens kjede er hel: %1 rader kontrollert.</source>
        <translation>The access log&apos;s chain is intact: %1 rows checked.</translation>
    </message>
    <message>
        <source>%1 rader kontrollert; rad %2 passer ikke: %3.</source>
        <translation>%1 rows checked; row %2 does not fit: %3.</translation>
    </message>
    <message>
        <source>Bare kjedens egen sammenheng ble kontrollert: den som kan skrive i databasen, kan bygge en kjede på nytt. Kontroller loggen mot loggsamlerens kopi med --against FIL.</source>
        <translation>Only the chain&apos;s own consistency was checked: whoever can write the database can rebuild a chain. Check the log against the log collector&apos;s copy with --against FILE.</translation>
    </message>
    <message>
        <source>Ikke i kopien, som den ikke skal være: %1.</source>
        <translation>Not in the copy, as it should not be: %1.</translation>
    </message>
    <message>
        <source>Tilgangsloggen stemmer med loggsamlerens kopi: %1 rader funnet slik de ble sendt (%2 i kopien).</source>
        <translation>The access log agrees with the collector&apos;s copy: %1 rows found as sent (%2 in the copy).</translation>
    </message>
    <message>
        <source>Tilgangsloggen stemmer ikke med loggsamlerens kopi; den første raden som ikke passer, er rad %1:</source>
        <translation>The access log does not agree with the collector&apos;s copy; the first row that does not fit is row %1:</translation>
    </message>
    <message>
        <source>... og %1 til</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>Integritet: %1</source>
        <translation>Integrity: %1</translation>
    </message>
    <message>
        <source>Skjemaversjon: %1 (denne Lumetra kjenner %2)</source>
        <translation>Schema version: %1 (this Lumetra knows %2)</translation>
    </message>
    <message>
        <source>Tilgangslogg: hel, %1 rader; den nyeste er rad %2</source>
        <translation>Access log: intact, %1 rows; the newest is row %2</translation>
    </message>
    <message>
        <source>Tilgangslogg: rad %1 passer ikke (%2); %3 rader passer før den</source>
        <translation>Access log: row %1 does not fit (%2); %3 rows fit before it</translation>
    </message>
    <message>
        <source>Undersøkelser: %1</source>
        <translation>Examinations: %1</translation>
    </message>
    <message>
        <source>%1 kan ikke kontrolleres: %2</source>
        <translation>%1 cannot be checked: %2</translation>
    </message>
    <message>
        <source>Kopien fra %1 til %2 mislyktes</source>
        <translation>The copy from %1 to %2 failed</translation>
    </message>
    <message>
        <source>En klinikkserver sikkerhetskopieres med serverens egne verktøy: pg_dump for en kopi av databasen, pg_basebackup for hele klyngen (se «Backing up a clinic» i README).</source>
        <translation>A clinic server is backed up with the server&apos;s own tools: pg_dump for a copy of the database, pg_basebackup for the whole cluster (see &quot;Backing up a clinic&quot; in the README).</translation>
    </message>
    <message>
        <source>%1 finnes allerede; en sikkerhetskopi overskriver aldri en fil.</source>
        <translation>%1 exists already; a backup never overwrites a file.</translation>
    </message>
    <message>
        <source>Kopien består ikke kontrollen; ingenting ble beholdt.</source>
        <translation>The copy does not pass the check; nothing was kept.</translation>
    </message>
    <message>
        <source>Sikkerhetskopien av %1 er skrevet til %2.</source>
        <translation>Backup of %1 written to %2.</translation>
    </message>
    <message>
        <source>%1 består ikke kontrollen; ingenting ble gjenopprettet.</source>
        <translation>%1 does not pass the check; nothing was restored.</translation>
    </message>
    <message>
        <source>Sikkerhetskopien er på plass i %1, men raden i tilgangsloggen kunne ikke skrives: %2</source>
        <translation>The backup is in place at %1, but its access-log row could not be written: %2</translation>
    </message>
    <message>
        <source>Gjenopprettet %1 til %2.</source>
        <translation>Restored %1 to %2.</translation>
    </message>
    <message>
        <source>Det finnes ingen gruppe «%1».</source>
        <translation>There is no group &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>--group er for POSIX-systemer; på Windows gjelder mappens tilgangsrettigheter.</source>
        <translation>--group is for POSIX systems; on Windows the folder&apos;s access rights apply.</translation>
    </message>
    <message>
        <source>%1 kan ikke gis til gruppen «%2»: %3</source>
        <translation>%1 cannot be given to group &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>Tilgangsrettighetene til %1 kan ikke settes: %2</source>
        <translation>The access rights of %1 cannot be set: %2</translation>
    </message>
    <message>
        <source>ukjent valg «%1»</source>
        <translation>unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 er gitt to ganger</source>
        <translation>%1 is given twice</translation>
    </message>
    <message>
        <source>%1 trenger en verdi</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>feil antall argumenter</source>
        <translation>wrong number of arguments</translation>
    </message>
    <message>
        <source>lagt til side</source>
        <translation>set aside</translation>
    </message>
    <message>
        <source>venter</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>%1 ikke lagret: %2</source>
        <translation>%1 not stored: %2</translation>
    </message>
    <message>
        <source>Lagret %1 for pasient %2 som undersøkelse %3</source>
        <translation>Stored %1 for patient %2 as examination %3</translation>
    </message>
    <message>
        <source>%1 venter ikke og er ikke lagt til side</source>
        <translation>%1 is neither waiting nor set aside</translation>
    </message>
    <message>
        <source>Slettet %1</source>
        <translation>Discarded %1</translation>
    </message>
    <message>
        <source>Laget klinor-skjemaet i %1</source>
        <translation>Created the klinor schema in %1</translation>
    </message>
    <message>
        <source>Laget %1</source>
        <translation>Created %1</translation>
    </message>
    <message>
        <source>Demoklinikken %1: %2 pasienter, %3 undersøkelser</source>
        <translation>Demo clinic %1: %2 patients, %3 examinations</translation>
    </message>
    <message>
        <source>Bruker:   %1</source>
        <translation>User:     %1</translation>
    </message>
    <message>
        <source>Passord:  %1   (vises bare nå)</source>
        <translation>Password: %1   (shown only now)</translation>
    </message>
    <message>
        <source>NUMMER må være et heltall, ikke «%1».</source>
        <translation>NUMBER must be an integer, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Passord: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>Passord igjen: </source>
        <translation>Password again: </translation>
    </message>
    <message>
        <source>Ikke noe passord ble gitt.</source>
        <translation>No password was given.</translation>
    </message>
    <message>
        <source>De to passordene er ulike.</source>
        <translation>The two passwords differ.</translation>
    </message>
    <message>
        <source>brukeren ble lagt til, men tilgangsloggen kunne ikke ta raden: %1</source>
        <translation>the user was added, but the access log could not take its row: %1</translation>
    </message>
    <message>
        <source>La til brukeren %1 (%2)</source>
        <translation>Added user %1 (%2)</translation>
    </message>
    <message>
        <source>skjemaet ble oppdatert, men %1</source>
        <translation>the schema was upgraded, but %1</translation>
    </message>
    <message>
        <source>Ingenting ble endret.</source>
        <translation>Nothing was changed.</translation>
    </message>
    <message>
        <source>%1 har den gjeldende skjemaversjonen; ingenting å gjøre</source>
        <translation>%1 has the current schema version; nothing to do</translation>
    </message>
    <message>
        <source>Oppdaterte %1:</source>
        <translation>Upgraded %1:</translation>
    </message>
    <message>
        <source>Koblingsidentifikatoren er for kort.</source>
        <translation>The connect identifier is too short.</translation>
    </message>
    <message>
        <source>Profilens identifikator bærer ingen påloggingsopplysninger: utelat «%1@».</source>
        <translation>The profile&apos;s identifier carries no credentials: leave out &quot;%1@&quot;.</translation>
    </message>
    <message>
        <source>%1 er ingen profil (ikke en tekstfil med innstillinger); den blir stående som den er.</source>
        <translation>%1 is not a profile (not a text file of settings); it is left as it is.</translation>
    </message>
    <message>
        <source>Kan ikke skrive %1.</source>
        <translation>Cannot write %1.</translation>
    </message>
    <message>
        <source>Skrev IPAddr=%1 i %2</source>
        <translation>Wrote IPAddr=%1 to %2</translation>
    </message>
    <message>
        <source>tilgangsloggen kunne ikke ta raden: %1</source>
        <translation>the access log could not take its row: %1</translation>
    </message>
    <message>
        <source>tilgangsloggen kunne ikke ta raden</source>
        <translation>the access log could not take its row</translation>
    </message>
    <message>
        <source>Bruker: </source>
        <translation>User: </translation>
    </message>
    <message>
        <source>Ikke noe brukernavn og passord ble gitt.</source>
        <translation>No user name and password were given.</translation>
    </message>
    <message>
        <source>Databasen avviste brukernavnet eller passordet.</source>
        <translation>The database refused the user name or the password.</translation>
    </message>
    <message>
        <source>--patient tar pasientnummeret, ikke «%1».</source>
        <translation>--patient takes the patient number, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>--newest tar et antall undersøkelser, ikke «%1».</source>
        <translation>--newest takes a number of examinations, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>alle %1 undersøkelsene av pasient %2</source>
        <translation>all %1 examinations of patient %2</translation>
    </message>
    <message>
        <source>de %1 nyeste av de %2 undersøkelsene av pasient %3</source>
        <translation>the newest %1 of the %2 examinations of patient %3</translation>
    </message>
    <message>
        <source>Skrev %1 DICOM-filer til %2: %3, med utskriftene deres</source>
        <translation>Wrote %1 DICOM files to %2: %3, with their printouts</translation>
    </message>
    <message>
        <source>Skrev %1 DICOM-filer til %2: %3</source>
        <translation>Wrote %1 DICOM files to %2: %3</translation>
    </message>
    <message>
        <source>--to tar AET@VERT:PORT, ikke «%1».</source>
        <translation>--to takes AET@HOST:PORT, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Sendte %1 instanser til %2</source>
        <translation>Sent %1 instances to %2</translation>
    </message>
    <message>
        <source>%1 ble lagret, men %2</source>
        <translation>%1 was stored, but %2</translation>
    </message>
    <message>
        <source>%1 avvist: %2</source>
        <translation>%1 refused: %2</translation>
    </message>
    <message>
        <source>nevn administratorens rolle: postgresql://ADMIN@VERT:PORT/DATABASE</source>
        <translation>name the administrator&apos;s role: postgresql://ADMIN@HOST:PORT/DATABASE</translation>
    </message>
    <message>
        <source>Passord for %1: </source>
        <translation>Password for %1: </translation>
    </message>
    <message>
        <source>profilen nevner ingen port for mottakeren (seksjon DICOM, Port).</source>
        <translation>the profile names no port for the receiver (section DICOM, Port).</translation>
    </message>
    <message>
        <source>profilen nevner ingen kallende AE-titler (seksjon DICOM, Callers).</source>
        <translation>the profile names no calling AE titles (section DICOM, Callers).</translation>
    </message>
    <message>
        <source>denne arbeidsstasjonen tar ikke imot undersøkelser</source>
        <translation>this workstation takes no examinations</translation>
    </message>
    <message>
        <source>Avviste en forbindelse fra %1: AE-tittelen %2 er ikke blant profilens Callers.</source>
        <translation>Refused an association from %1: the AE title %2 is not among the profile&apos;s Callers.</translation>
    </message>
    <message>
        <source>Et arbeidslistesøk fra %1 mislyktes: %2</source>
        <translation>A worklist query of %1 failed: %2</translation>
    </message>
    <message>
        <source>mottakeren kunne ikke starte på port %1 (%2).</source>
        <translation>the receiver could not start on port %1 (%2).</translation>
    </message>
    <message>
        <source>Betjener arbeidslisten som %1 på port %2</source>
        <translation>Serving the worklist as %1 on port %2</translation>
    </message>
    <message>
        <source>Stoppet.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>ingen form for tilgangsloggens innsetting</source>
        <translation>no form of the access log&apos;s insert</translation>
    </message>
    <message>
        <source>loggen begynner ikke med rad 1</source>
        <translation>the log does not begin with row 1</translation>
    </message>
    <message>
        <source>rad %1 mangler foran den</source>
        <translation>row %1 is missing before it</translation>
    </message>
    <message>
        <source>hashen stemmer ikke med feltene og den forrige radens hash</source>
        <translation>its hash does not match its fields and the previous row&apos;s hash</translation>
    </message>
    <message>
        <source>loggen er tom, men databasen tilhører klinikk %1: loggen ble tømt</source>
        <translation>the log is empty, but the database is clinic %1&apos;s: its log was emptied</translation>
    </message>
    <message>
        <source>%1 er %2, kopien har %3</source>
        <translation>%1 is %2, the copy has %3</translation>
    </message>
    <message>
        <source>kan ikke lese %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>rad %1 står to ganger i kopien med andre felt</source>
        <translation>row %1 stands twice in the copy with other fields</translation>
    </message>
    <message>
        <source>rad %1 kom til loggsamleren etter rad %2 fra samme arbeidsstasjon: i feil rekkefølge</source>
        <translation>row %1 came to the collector after row %2 of the same workstation: out of order</translation>
    </message>
    <message>
        <source>rad %1: %2 av undersøkelse %3, skrevet av databasen for %4 uten programmet</source>
        <translation>row %1: %2 of examination %3, written by the database for %4 without the program</translation>
    </message>
    <message>
        <source>rad %1 er ikke i kopien: lagt til i loggen, eller aldri sendt</source>
        <translation>row %1 is not in the copy: added to the log, or never sent</translation>
    </message>
    <message>
        <source>rad %1 ble endret: %2</source>
        <translation>row %1 was altered: %2</translation>
    </message>
    <message>
        <source>loggen er tom: kopien har %1 rader, til og med rad %2 (loggen ble tømt)</source>
        <translation>the log is empty: the copy holds %1 rows, up to row %2 (the log was emptied)</translation>
    </message>
    <message>
        <source>radene %1 til %2 er i kopien, loggen slutter ved rad %3: de nyeste radene ble fjernet, eller en eldre kopi av databasen ble satt tilbake</source>
        <translation>rows %1 to %2 are in the copy, the log ends at row %3: its newest rows were removed, or an older copy of the database was put back</translation>
    </message>
    <message>
        <source>rad %1 mangler: kopien har den (%2 av %3)</source>
        <translation>row %1 is missing: the copy has it (%2 by %3)</translation>
    </message>
    <message>
        <source>%1 er ingen klinikkdatabase: %2</source>
        <translation>%1 is not a clinic database: %2</translation>
    </message>
    <message>
        <source>%1 er ingen klinikkdatabase (skjemaversjon %2).</source>
        <translation>%1 is not a clinic database (schema version %2).</translation>
    </message>
    <message>
        <source>%1 ble laget av en nyere Lumetra (skjemaversjon %2; denne kjenner %3).</source>
        <translation>%1 was made by a newer Lumetra (schema version %2; this one knows %3).</translation>
    </message>
    <message>
        <source>%1 finnes allerede; den blir stående som den er.</source>
        <translation>%1 exists already; it is left as it is.</translation>
    </message>
    <message>
        <source>%1 har den eldre skjemaversjonen %2; gi den versjon %3 med: lumetra-admin upgrade %1</source>
        <translation>%1 has the older schema version %2; bring it to version %3 with: lumetra-admin upgrade %1</translation>
    </message>
    <message>
        <source>Brukernavnet og passordet kan ikke være tomme.</source>
        <translation>The user name and the password must not be empty.</translation>
    </message>
    <message>
        <source>Passordet kunne ikke hashes.</source>
        <translation>The password could not be hashed.</translation>
    </message>
    <message>
        <source>en undersøkelse (pasient, testdato og -tid, øye) lagres høyst én gang</source>
        <translation>an examination (patient, test date and time, eye) is stored at most once</translation>
    </message>
    <message>
        <source>klinor.perimetriInfo har undersøkelser mer enn én gang (samme pasient, testdato og -tid og øye); fjern kopiene og oppdater igjen:
  %1</source>
        <translation>klinor.perimetriInfo holds examinations more than once (the same patient, test date and time and eye); remove the copies and upgrade again:
  %1</translation>
    </message>
    <message>
        <source>tilgangsloggen (tilgangslogg) med sin hashkjede; punktrader bundet til sin undersøkelse</source>
        <translation>the access log (tilgangslogg) with its hash chain; point rows bound to their examination</translation>
    </message>
    <message>
        <source>punktrader kontrollert mot sin undersøkelse én gang per setning</source>
        <translation>point rows checked against their examination once per statement</translation>
    </message>
    <message>
        <source>tilgangsloggens lenke beregnet i selve triggeren</source>
        <translation>the access log&apos;s link computed in the trigger itself</translation>
    </message>
    <message>
        <source>klinikkens identitet</source>
        <translation>the clinic&apos;s identity</translation>
    </message>
    <message>
        <source>en klinikkserver logger lagrede og fjernede undersøkelser selv; en arbeidsstasjon logger bare sine egne hendelser</source>
        <translation>a clinic server logs stored and removed examinations itself; a workstation logs only its own events</translation>
    </message>
    <message>
        <source>klinikerens valg for trenden (perimetri_trend)</source>
        <translation>the clinician&apos;s choices of the trend (perimetri_trend)</translation>
    </message>
    <message>
        <source>kildeapparatet til en importert undersøkelse (perimetri_utstyr)</source>
        <translation>the source device of an imported examination (perimetri_utstyr)</translation>
    </message>
    <message>
        <source>kildeapparatets egen synsfeltindeks (perimetri_utstyr.vfi)</source>
        <translation>the source device&apos;s own visual field index (perimetri_utstyr.vfi)</translation>
    </message>
    <message>
        <source>databasen %1 har intet klinor-skjema: %2</source>
        <translation>the database %1 holds no klinor schema: %2</translation>
    </message>
    <message>
        <source>databasen %1 ble laget av en nyere Lumetra (skjemaversjon %2; denne kjenner %3).</source>
        <translation>the database %1 was made by a newer Lumetra (schema version %2; this one knows %3).</translation>
    </message>
    <message>
        <source>databasen %1 har ingen versjon av klinor-skjemaet.</source>
        <translation>the database %1 holds no klinor schema version.</translation>
    </message>
    <message>
        <source>databasen %1 har allerede et klinor-skjema; det blir stående som det er.</source>
        <translation>the database %1 holds a klinor schema already; it is left as it is.</translation>
    </message>
    <message>
        <source>Et brukernavn er en bokstav fulgt av høyst 29 bokstaver, sifre eller _.</source>
        <translation>A user name is a letter followed by at most 29 letters, digits or _.</translation>
    </message>
    <message>
        <source>Passordet kunne ikke gjøres om til en SCRAM-verifikator.</source>
        <translation>The password could not be made into a SCRAM verifier.</translation>
    </message>
    <message>
        <source>ingen klinikkdatabase er innlogget</source>
        <translation>no clinic database is logged in to</translation>
    </message>
    <message>
        <source>%1 kunne ikke flyttes til %2</source>
        <translation>%1 could not be moved to %2</translation>
    </message>
    <message>
        <source>«%1» er ikke navnet på en fil som er lagt til side</source>
        <translation>&quot;%1&quot; is no name of a file set aside</translation>
    </message>
    <message>
        <source>%1 er ikke lagt til side</source>
        <translation>%1 is not set aside</translation>
    </message>
    <message>
        <source>%1 kunne ikke fjernes</source>
        <translation>%1 could not be removed</translation>
    </message>
    <message>
        <source>databasen har ingen klinikkidentitet</source>
        <translation>the database holds no clinic identity</translation>
    </message>
    <message>
        <source>databasens klinikkidentitet er skadet</source>
        <translation>the database&apos;s clinic identity is damaged</translation>
    </message>
    <message>
        <source>filens hode nevner en annen klinikk enn identiteten %1</source>
        <translation>the file&apos;s header names another clinic than its identity %1</translation>
    </message>
    <message>
        <source>en IPv6-adresse mangler sin &apos;]&apos;</source>
        <translation>an IPv6 address lacks its &apos;]&apos;</translation>
    </message>
    <message>
        <source>[%1] er ingen IPv6-adresse</source>
        <translation>[%1] is no IPv6 address</translation>
    </message>
    <message>
        <source>uventet tekst etter adressen</source>
        <translation>unexpected text after the address</translation>
    </message>
    <message>
        <source>identifikatoren nevner ingen vert (VERT:PORT, flere skilt med &apos;,&apos;)</source>
        <translation>the identifier names no host (HOST:PORT, several separated by &apos;,&apos;)</translation>
    </message>
    <message>
        <source>en vert inneholder &apos;,&apos;, &apos;;&apos; eller et kontrolltegn</source>
        <translation>a host holds a &apos;,&apos;, a &apos;;&apos; or a control character</translation>
    </message>
    <message>
        <source>porten må være et tall fra 1 til 65535</source>
        <translation>the port must be a number from 1 to 65535</translation>
    </message>
    <message>
        <source>en serveridentifikator begynner med postgresql://</source>
        <translation>a server identifier starts with postgresql://</translation>
    </message>
    <message>
        <source>identifikatoren nevner ingen database: postgresql://VERT:PORT/DATABASE</source>
        <translation>the identifier names no database: postgresql://HOST:PORT/DATABASE</translation>
    </message>
    <message>
        <source>databasenavnet inneholder &apos;/&apos; eller et kontrolltegn</source>
        <translation>the database name holds a &apos;/&apos; or a control character</translation>
    </message>
    <message>
        <source>et passord hører ikke hjemme i identifikatoren</source>
        <translation>a password does not belong in the identifier</translation>
    </message>
    <message>
        <source>valgene er sslmode=disable|allow|prefer|require|verify-ca|verify-full og target_session_attrs=read-write</source>
        <translation>the options are sslmode=disable|allow|prefer|require|verify-ca|verify-full and target_session_attrs=read-write</translation>
    </message>
    <message>
        <source>Det demoen laget, kunne ikke fjernes helt: %1</source>
        <translation>What the demo made could not all be removed: %1</translation>
    </message>
    <message>
        <source>Demobrukeren kunne ikke logge inn.</source>
        <translation>The demo user could not log in.</translation>
    </message>
    <message>
        <source>En undersøkelse kunne ikke lagres.</source>
        <translation>An examination could not be stored.</translation>
    </message>
    <message>
        <source>arbeidslistebestillingen til en undersøkelse (perimetri_bestilling)</source>
        <translation>the worklist booking of an examination (perimetri_bestilling)</translation>
    </message>
    <message>
        <source>loggsamleren %1 er på en annen maskin: den tar TLS med CA-en i CaFile (seksjon LOGG), eller Tls=off</source>
        <translation>the log collector %1 is on another machine: it takes TLS with the CA in CaFile (section LOGG), or Tls=off</translation>
    </message>
    <message>
        <source>serveren svarer ikke</source>
        <translation>the server does not answer</translation>
    </message>
    <message>
        <source>profilens LUM/SslMode er «%1»; den tar disable, allow, prefer, require, verify-ca eller verify-full</source>
        <translation>the profile&apos;s LUM/SslMode is &quot;%1&quot;; it takes disable, allow, prefer, require, verify-ca or verify-full</translation>
    </message>
    <message>
        <source>identifikatorens sslmode=%1 kunne la forbindelsen til en server utenfor denne maskinen gå uten TLS og bære passordet i klartekst; bruk sslmode=verify-full eller require (eller utelat den), eller sslmode=disable bare for en server på et betrodd nett</source>
        <translation>the identifier&apos;s sslmode=%1 could let the connection to a server off this machine go without TLS and carry the password in the clear; use sslmode=verify-full or require (or leave it out), or sslmode=disable only for a server on a trusted network</translation>
    </message>
    <message>
        <source>profilens LUM/SslMode=%1 kunne la forbindelsen til en server utenfor denne maskinen gå uten TLS og bære passordet i klartekst; sett LUM/SslMode til verify-full (med LUM/SslRootCert) eller require, eller til disable bare for en server på et betrodd nett</source>
        <translation>the profile&apos;s LUM/SslMode=%1 could let the connection to a server off this machine go without TLS and carry the password in the clear; set LUM/SslMode to verify-full (with LUM/SslRootCert) or require, or to disable only for a server on a trusted network</translation>
    </message>
    <message>
        <source>profilens LUM/SslRootCert (%1) inneholder &apos;;&apos;, som forbindelsens valg ikke kan bære</source>
        <translation>the profile&apos;s LUM/SslRootCert (%1) holds a &apos;;&apos;, which the connection options cannot carry</translation>
    </message>
    <message>
        <source>profilens LUM/SslRootCert nevner %1, som ikke kan leses</source>
        <translation>the profile&apos;s LUM/SslRootCert names %1, which cannot be read</translation>
    </message>
    <message>
        <source>klinikkserveren tilbød ikke SCRAM med kanalbinding over TLS, så passordet ble ikke sendt; dens pg_hba.conf må be om scram-sha-256: %1</source>
        <translation>the clinic server did not offer SCRAM with channel binding over TLS, so the password was not sent; its pg_hba.conf must ask for scram-sha-256: %1</translation>
    </message>
    <message>
        <source>klinikkserverens sertifikat ble ikke godtatt (sslmode=%1, CA-sertifikat %2): %3</source>
        <translation>the clinic server&apos;s certificate was not accepted (sslmode=%1, CA certificate %2): %3</translation>
    </message>
    <message>
        <source>ingen TLS-forbindelse til klinikkserveren (sslmode=%1): %2</source>
        <translation>no TLS connection to the clinic server (sslmode=%1): %2</translation>
    </message>
    <message>
        <source>%1 er ingen mappe</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>Bruk: lumetra-analyse [--points] POST...
      lumetra-analyse --series [--values td|sensitivity] [--all-fields] [--permutations N]
                      [--seed S] POST...
      lumetra-analyse --events POST...
      lumetra-analyse --events --limits [--from RETEST.csv]
      lumetra-analyse --pdf UT --analysis single|odos|trend POST...
  Leser filer med undersøkelsesposter (15200 byte hver) og skriver CSV til standard ut.
  Standard: én rad per post: eye, date, time, age, ms, mtd, gh, md, md_level, psd,
    psd_level, vfi. ms og mtd er postens egne (normal PointBaseNorm); gh, md og psd
    kommer fra den normative 24-2-modellen (tomme der den ikke dekker noe punkt eller alderen
    er ukjent; nivåer bare for et fullstendig 24-2-felt). vfi er synsfeltindeksen i %
    (Bengtsson &amp; Heijl 2008, fem eksentrisitetsområder), bare for et fullstendig 24-2-felt
    med kjent alder.
  --points  én rad per punkt modellen dekker: record, x, y, sensitivity, td, td_level,
    pd, pd_level, vfi_percent, vfi_weight (x og y i grader slik de er registrert).
  Et nivå er det minste av 0.5, 1, 2, 5 (%) som verdien passerer den normative grensen for,
    100 når ingen, tomt ved en blindflekkposisjon.
  --series  postene er én serie av ett øye (ordnet etter testdato og -tid):
    punktvis lineær regresjon, én rad per posisjon (x, y, stigning i dB/år, ensidig
    p), så en tom linje og PoPLR som poplr_s, poplr_p, permutations, med synsfelt-
    indeksen mot alder: vfi_fields, vfi_slope (%/år), vfi_slope_ci_low og
    vfi_slope_ci_high (tosidig 95 %), vfi_p_one_sided (for en nedgang) og
    vfi_projected_5y (% fem år etter det siste feltet; tomt under 5 felt eller 2 år).
  --values td|sensitivity  det regresjonen kjører på: totalavvik fra den normative
    24-2-modellen (standard; felt uten kjent alder utelates) eller sensitiviteten.
  --all-fields  også upålitelige felt (standard: utelatt, slik trendanalysen gjør).
  --permutations N  besøksrekkefølger for PoPLR (standard 5000); --seed S  deres frø.
  --events  postene er én serie av ett øye: hendelsesbasert progresjon på mønster-
    avviket til 24-2-feltet mot test-retest-grenser, én rad per felt i testrekkefølge:
    date, time, role (baseline, followup, unreliable), flagged (de flaggede posisjonene i en
    oppfølging som «x y» i grader slik de er registrert, skilt med ;), state (den høyeste
    hendelsen nådd til da: tom, possible, likely).
  --events --limits  test-retest-grensene som bin_low, bin_high, pairs, limit (dB);
    --from RETEST.csv beregner dem fra en tabell over retest-felt (id, eye, date, time,
    age, type, fpr, fnr, fl, duration, l1..l54) i stedet for å skrive ut de medfølgende.
  --pdf UT --analysis single|odos|trend  lager utskriften av analysen til UT:
    single: den første posten; odos: et høyre og et venstre øye; trend: ett øyes serie.
  Avslutningsstatus: 0 ved suksess, 2 for gale argumenter eller en fil som ikke er en post.
</source>
        <translation>Usage: lumetra-analyse [--points] RECORD...
       lumetra-analyse --series [--values td|sensitivity] [--all-fields] [--permutations N]
                       [--seed S] RECORD...
       lumetra-analyse --events RECORD...
       lumetra-analyse --events --limits [--from RETEST.csv]
       lumetra-analyse --pdf OUT --analysis single|odos|trend RECORD...
  Reads examination record files (15200 bytes each) and writes CSV to standard output.
  Default: one row per record: eye, date, time, age, ms, mtd, gh, md, md_level, psd,
    psd_level, vfi. ms and mtd are the record&apos;s own (normal PointBaseNorm); gh, md and psd
    come from the normative 24-2 model (empty where it covers no point or the age is
    unknown; levels only for a complete 24-2 field). vfi is the visual field index in %
    (Bengtsson &amp; Heijl 2008, five eccentricity regions), for a complete 24-2 field of
    known age only.
  --points  one row per point the model covers: record, x, y, sensitivity, td, td_level,
    pd, pd_level, vfi_percent, vfi_weight (x and y in degrees as recorded).
  A level is the smallest of 0.5, 1, 2, 5 (%) whose normative limit the value passes,
    100 when none, empty at a blind-spot location.
  --series  the records are one series of one eye (ordered by test date and time):
    pointwise linear regression, one row per location (x, y, slope in dB/year, one-sided
    p), then an empty line and PoPLR as poplr_s, poplr_p, permutations, with the visual
    field index against age: vfi_fields, vfi_slope (%/year), vfi_slope_ci_low and
    vfi_slope_ci_high (two-sided 95 %), vfi_p_one_sided (of a decline) and
    vfi_projected_5y (% five years after the last field; empty under 5 fields or 2 years).
  --values td|sensitivity  what the regression runs on: total deviation from the normative
    24-2 model (default; fields without a known age are left out) or the sensitivity.
  --all-fields  unreliable fields too (default: left out, as the trend analysis does).
  --permutations N  visit orders for PoPLR (default 5000); --seed S  their seed.
  --events  the records are one series of one eye: event-based progression on the pattern
    deviation of the 24-2 field against test-retest limits, one row per field in test order:
    date, time, role (baseline, followup, unreliable), flagged (the flagged locations of a
    follow-up as &quot;x y&quot; in degrees as recorded, separated by ;), state (the highest event
    reached by then: empty, possible, likely).
  --events --limits  the test-retest limits as bin_low, bin_high, pairs, limit (dB);
    --from RETEST.csv computes them from a table of retest fields (id, eye, date, time,
    age, type, fpr, fnr, fl, duration, l1..l54) instead of printing the shipped ones.
  --pdf OUT --analysis single|odos|trend  renders the printout of the analysis to OUT:
    single: the first record; odos: a right and a left eye; trend: one eye&apos;s series.
  Exit status: 0 on success, 2 for bad arguments or a file that is not a record.
</translation>
    </message>
    <message>
        <source>%1: kan ikke leses (%2)</source>
        <translation>%1: cannot be read (%2)</translation>
    </message>
    <message>
        <source>%1: avkortet: %2 av 15200 byte</source>
        <translation>%1: truncated: %2 of 15200 bytes</translation>
    </message>
    <message>
        <source>%1: ikke en undersøkelsespost (lengre enn 15200 byte)</source>
        <translation>%1: not an examination record (longer than 15200 bytes)</translation>
    </message>
    <message>
        <source>%1: ikke en undersøkelsespost (øye, testdato eller antall punkter utenfor området)</source>
        <translation>%1: not an examination record (eye, test date or point count out of range)</translation>
    </message>
    <message>
        <source>%1: postene er ikke alle av ett øye</source>
        <translation>%1: the records are not all of one eye</translation>
    </message>
    <message>
        <source>--series: ingen regresjon (minst tre felt på ulike dager med felles 24-2-posisjoner%1%2)</source>
        <translation>--series: no regression (at least three fields on different days with common 24-2 locations%1%2)</translation>
    </message>
    <message>
        <source>, upålitelige felt utelatt</source>
        <translation>, unreliable fields left out</translation>
    </message>
    <message>
        <source>, alderen kjent</source>
        <translation>, the age known</translation>
    </message>
    <message>
        <source>--from vil ha et filnavn</source>
        <translation>--from wants a file name</translation>
    </message>
    <message>
        <source>--permutations vil ha et tall fra 0 til 10000000</source>
        <translation>--permutations wants a number 0 to 10000000</translation>
    </message>
    <message>
        <source>--seed vil ha et ikke-negativt tall</source>
        <translation>--seed wants a non-negative number</translation>
    </message>
    <message>
        <source>--values vil ha td eller sensitivity</source>
        <translation>--values wants td or sensitivity</translation>
    </message>
    <message>
        <source>--pdf vil ha et filnavn</source>
        <translation>--pdf wants a file name</translation>
    </message>
    <message>
        <source>--analysis vil ha single, odos eller trend</source>
        <translation>--analysis wants single, odos or trend</translation>
    </message>
    <message>
        <source>ukjent valg %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>--limits og --from hører bare sammen med --events</source>
        <translation>--limits and --from go with --events alone</translation>
    </message>
    <message>
        <source>--from hører sammen med --limits</source>
        <translation>--from goes with --limits</translation>
    </message>
    <message>
        <source>--events hører ikke sammen med --points, --series eller --pdf</source>
        <translation>--events goes with none of --points, --series, --pdf</translation>
    </message>
    <message>
        <source>--pdf vil ha --analysis single, odos eller trend</source>
        <translation>--pdf wants --analysis single, odos or trend</translation>
    </message>
    <message>
        <source>--analysis hører sammen med --pdf</source>
        <translation>--analysis goes with --pdf</translation>
    </message>
    <message>
        <source>--pdf hører verken sammen med --series eller --points</source>
        <translation>--pdf goes with neither --series nor --points</translation>
    </message>
    <message>
        <source>--values og --all-fields hører sammen med --series</source>
        <translation>--values and --all-fields go with --series</translation>
    </message>
    <message>
        <source>%1: kan ikke leses</source>
        <translation>%1: cannot be read</translation>
    </message>
    <message>
        <source>%1: ikke en tabell over felt (id, eye, date, time, age, type, fpr, fnr, fl, duration, l1..l54)</source>
        <translation>%1: not a table of fields (id, eye, date, time, age, type, fpr, fnr, fl, duration, l1..l54)</translation>
    </message>
    <message>
        <source>%1: linje %2 har ikke 64 kolonner</source>
        <translation>%1: line %2 has not 64 columns</translation>
    </message>
    <message>
        <source>%1: linje %2 er ikke et 24-2-felt med kjent alder</source>
        <translation>%1: line %2 is not a 24-2 field of known age</translation>
    </message>
    <message>
        <source>--events: et pålitelig felt er ikke et helt 24-2-felt</source>
        <translation>--events: a reliable field is not a whole 24-2 field</translation>
    </message>
    <message>
        <source>--events: alderen ved et pålitelig felt er ukjent</source>
        <translation>--events: the age at a reliable field is unknown</translation>
    </message>
    <message>
        <source>--events: færre enn to pålitelige felt</source>
        <translation>--events: fewer than two reliable fields</translation>
    </message>
    <message>
        <source>--analysis odos vil ha et høyre og et venstre øye</source>
        <translation>--analysis odos wants a right and a left eye</translation>
    </message>
    <message>
        <source>--analysis trend vil ha postene til ett øye</source>
        <translation>--analysis trend wants the records of one eye</translation>
    </message>
    <message>
        <source>kan ikke skrive %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>Bruk: perimeter-sim --device ENHET [--type 1|2|3] [--baud N] [--parity N|E|O|M|S] [--data-bits 7|8]
                    [--stop-bits 1|2] [--demo N | FIL...] [--corrupt]
  Sender hver post (en FIL på 15200 byte, eller N genererte 24-2-felt) som én ramme
  og venter på ACK; en NAK sender rammen igjen, opptil tre ganger. Linjen har som standard
  mottakernes egne standardverdier: 9600 baud, 8 databiter, jevn paritet, 1 stoppbit.
  Ventetiden på et svar følger av linjehastigheten og rammestørrelsen.
  --corrupt  sender den første rammen med feil CRC rett før den gode
  Avslutningsstatus: 0 når hver ramme ble kvittert, 1 ellers, 2 for gale argumenter.
</source>
        <translation>Usage: perimeter-sim --device DEV [--type 1|2|3] [--baud N] [--parity N|E|O|M|S] [--data-bits 7|8]
                     [--stop-bits 1|2] [--demo N | FILE...] [--corrupt]
  Sends each record (a FILE of 15200 bytes, or N generated 24-2 fields) as one frame
  and waits for ACK; a NAK sends the frame again, up to three times. The line defaults
  to the receivers&apos; own defaults: 9600 baud, 8 data bits, even parity, 1 stop bit.
  The wait for an answer follows from the line speed and the frame size.
  --corrupt  sends the first frame with a wrong CRC right before the good one
  Exit status: 0 when every frame was acknowledged, 1 otherwise, 2 for bad arguments.
</translation>
    </message>
    <message>
        <source>%1 er ikke en undersøkelsespost på 15200 byte</source>
        <translation>%1 is not a 15200-byte examination record</translation>
    </message>
    <message>
        <source>kan ikke åpne %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>ramme 1 (ødelagt): %1</source>
        <translation>frame 1 (corrupted): %1</translation>
    </message>
    <message>
        <source>ingen NAK</source>
        <translation>no NAK</translation>
    </message>
    <message>
        <source>intet svar</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>ramme %1: %2</source>
        <translation>frame %1: %2</translation>
    </message>
    <message>
        <source>databasen lagret den ikke: %1</source>
        <translation>the database did not store it: %1</translation>
    </message>
    <message>
        <source>pasient %s, %s-%s-%s %s:%s:%s, øye %s: undersøkelser %s</source>
        <translation>patient %s, %s-%s-%s %s:%s:%s, eye %s: examinations %s</translation>
    </message>
    <message>
        <source>navnet %1 er stavet annerledes enn registerets %2</source>
        <translation>the name %1 is spelled otherwise than the register&apos;s %2</translation>
    </message>
    <message>
        <source>tilgangsloggen tok den ikke: %1</source>
        <translation>the access log did not take it: %1</translation>
    </message>
    <message>
        <source>finnes allerede hos pasienten</source>
        <translation>the patient has it already</translation>
    </message>
    <message>
        <source>Pasientregisteret kunne ikke leses: %1</source>
        <translation>The patient register could not be read: %1</translation>
    </message>
    <message>
        <source>%1: lagret</source>
        <translation>%1: stored</translation>
    </message>
    <message>
        <source>%1: lagret, men %2</source>
        <translation>%1: stored, but %2</translation>
    </message>
    <message>
        <source>%1: finnes allerede hos pasienten</source>
        <translation>%1: the patient has it already</translation>
    </message>
    <message>
        <source>%1: venter, %2</source>
        <translation>%1: waiting, %2</translation>
    </message>
    <message>
        <source>%1: avvist, %2</source>
        <translation>%1: refused, %2</translation>
    </message>
    <message>
        <source>Funnet i PACS: %1. Nye, lagret: %2. Fantes allerede: %3. Avvist: %4.</source>
        <translation>Found in the PACS: %1. New, stored: %2. Here already: %3. Refused: %4.</translation>
    </message>
    <message>
        <source>Venter fordi navnet er stavet annerledes: %1.</source>
        <translation>Waiting because the name is spelled otherwise: %1.</translation>
    </message>
    <message>
        <source>Avbrutt: det som ble hentet før, er lagret.</source>
        <translation>Cancelled: what was fetched before is stored.</translation>
    </message>
    <message>
        <source>Tilgangsloggen tok ikke søket, og ingenting ble hentet: %1</source>
        <translation>The access log did not take the search, and nothing was fetched: %1</translation>
    </message>
    <message>
        <source>Ingen midlertidig mappe: %1</source>
        <translation>No temporary folder: %1</translation>
    </message>
    <message>
        <source>Mottakeren for C-MOVE kunne ikke lytte på port %1: %2</source>
        <translation>The receiver for C-MOVE could not listen on port %1: %2</translation>
    </message>
    <message>
        <source>%1 svarte ikke som ventet: %2</source>
        <translation>%1 did not answer as expected: %2</translation>
    </message>
    <message>
        <source>PACS sendte den ikke</source>
        <translation>the PACS did not send it</translation>
    </message>
    <message>
        <source>Forbindelsen med %1 ble brutt: %2</source>
        <translation>The connection with %1 broke: %2</translation>
    </message>
    <message>
        <source>PACS svarte med status 0x%1</source>
        <translation>the PACS answered with status 0x%1</translation>
    </message>
    <message>
        <source>svaret er større enn %1 byte</source>
        <translation>the answer is larger than %1 bytes</translation>
    </message>
    <message>
        <source>svaret var tomt</source>
        <translation>the answer was empty</translation>
    </message>
    <message>
        <source>PACS tilbyr ikke %1</source>
        <translation>the PACS does not offer %1</translation>
    </message>
    <message>
        <source>PACS svarte på noe annet enn det ble spurt om</source>
        <translation>the PACS answered something other than what it was asked</translation>
    </message>
    <message>
        <source>PACS svarte med mer enn %1 treff</source>
        <translation>the PACS answered with more than %1 matches</translation>
    </message>
    <message>
        <source>Fantes allerede: %1</source>
        <translation>Here already: %1</translation>
    </message>
    <message>
        <source>Venter: %1: %2</source>
        <translation>Waiting: %1: %2</translation>
    </message>
    <message>
        <source>Fant %1 OPV-instanser av pasient %2 i %3: %4 nye lagret, %5 fantes allerede, %6 avvist</source>
        <translation>Found %1 OPV instances of patient %2 at %3: %4 new stored, %5 here already, %6 refused</translation>
    </message>
    <message>
        <source>, %1 venter fordi navnet er stavet annerledes</source>
        <translation>, %1 waiting because the name is spelled otherwise</translation>
    </message>
    <message>
        <source>; avbrutt, det som ble hentet før, er lagret</source>
        <translation>; cancelled, what was fetched before is stored</translation>
    </message>
    <message>
        <source>%1: PACS staver navnet «%2», registeret «%3». Ta den inn som registerets pasient? [j/N] </source>
        <translation>%1: the PACS spells the name &quot;%2&quot;, the register &quot;%3&quot;. Take it as the register&apos;s patient? [y/N] </translation>
    </message>
    <message>
        <source>For å ta inn %1 under registerets navn: %2 --take-spelling &apos;%3&apos;</source>
        <translation>To take %1 under the register&apos;s name: %2 --take-spelling &apos;%3&apos;</translation>
    </message>
    <message>
        <source>Bruk:
  lumetra-admin create DB [--group NAVN]  lag en tom klinikkdatabase
  lumetra-admin demo DB [--group NAVN]    lag demoklinikken; skriver ut brukeren og passordet
  lumetra-admin add-user DB NAVN NUMMER   legg til en bruker; passordet leses to ganger
                                          fra terminalen eller standard inn
  lumetra-admin upgrade DB                oppdater en klinikkdatabase med en eldre
                                          skjemaversjon, i én transaksjon
  lumetra-admin profile KOBLINGS-ID [--profile FIL]
                                          skriv databasens koblingsidentifikator i profilen
                                          (for en innebygd database: sqlite:STI,
                                          for en klinikkserver: postgresql://VERT:PORT/DATABASE,
                                          en primær og dens reserver: VERT1:PORT1,VERT2:PORT2)
  lumetra-admin audit DB [--patient NR] [--user NAVN] [--since ÅÅÅÅ-MM-DD]
                                          tilgangsloggen som CSV (tider i UTC), eldste først
  lumetra-admin audit-verify DB [--against FIL [FIL...]]
                                          kontroller tilgangsloggens hashkjede og, med
                                          --against, loggsamlerens kopi; avslutter med 1
                                          og nevner den første raden som ikke passer
  lumetra-admin backup DB MÅL             en konsistent kopi av den innebygde databasen mens
                                          arbeidsstasjonene arbeider, med filens egne rettigheter,
                                          kontrollert slik verify kontrollerer
  lumetra-admin restore KOPI DB           sett en sikkerhetskopi på plass, med en rad i
                                          tilgangsloggen som nevner den og dens nyeste rad
  lumetra-admin verify DB                 integritet, skjemaversjon, tilgangsloggens kjede og
                                          antall undersøkelser; avslutter med 1 ved en feil
  lumetra-admin dicom-export KOBLINGS-ID --patient NR --out MAPPE [--newest N] [--reports]
                                          pasientens undersøkelser som DICOM-filer, alle
                                          eller de N nyeste; med --reports også utskriftene
  lumetra-admin dicom-send KOBLINGS-ID --patient NR --to AET@VERT:PORT [--calling AET]
                                          pasientens undersøkelser til et PACS
  lumetra-admin dicom-import KOBLINGS-ID FIL...
                                          OPV-filer inn i registeret, lagret straks
  lumetra-admin dicom-pull KOBLINGS-ID --patient NR [--since ÅÅÅÅ-MM-DD] [--from AET@VERT:PORT]
                                          [--take-spelling NAVN]
                                          pasientens OPV fra PACS (profilens Pull-nøkler, ellers
                                          sendenøklene), hver lagret slik dicom-import lagrer;
                                          et navn stavet annerledes enn registerets spørres om
                                          på en terminal, ellers blir det stående til hentingen
                                          nevner den stavemåten med --take-spelling
  lumetra-admin worklist-serve KOBLINGS-ID
                                          arbeidslisten (Modality Worklist) over timeplanen på
                                          profilens port og AE-tittel (seksjon DICOM) for dens
                                          Callers, til den avbrytes; tar ikke imot undersøkelser
  lumetra-admin journal list KOBLINGS-ID  de innsamlede undersøkelsene på denne maskinen som
                                          venter eller ble lagt til side, med grunnen
  lumetra-admin journal take KOBLINGS-ID [FIL...]
                                          kontroller dem igjen (alle, eller filene som nevnes)
                                          og lagre dem som nå passerer
  lumetra-admin journal discard KOBLINGS-ID FIL...
                                          slett filer som ble lagt til side
  lumetra-admin --help
En eksisterende databasefil overskrives aldri. En ny (med sin -wal og -shm) er
for eieren alene (0600), eller med --group for eieren og den gruppen (0660).
En fil som ikke er en tekstprofil, skrives aldri som en. Et valg en kommando
ikke kjenner, avvises før noe lages; etter -- er hvert ord et argument.
På en klinikkserver er DB postgresql://ADMIN@VERT:PORT[,VERT:PORT...]/DATABASE (av flere
verter den som tar imot skriving): create lager klinor-skjemaet i den eksisterende
databasen, add-user en innloggingsrolle med en klinikers rettigheter.
Administratorens passord kommer fra PGPASSWORD eller ~/.pgpass, ellers spørres det etter.
Kommandoene dicom, worklist-serve og journal logger inn som kliniker: brukernavnet og
passordet leses fra terminalen eller standard inn, én linje hver. DICOM-innstillingene
deres er profilens seksjon DICOM.
</source>
        <translation>Usage:
  lumetra-admin create DB [--group NAME]  create an empty clinic database
  lumetra-admin demo DB [--group NAME]    create the demo clinic; prints its user and password
  lumetra-admin add-user DB NAME NUMBER   add a user; the password is read twice
                                          from the terminal or standard input
  lumetra-admin upgrade DB                bring a clinic database of an older schema
                                          version up to date, in one transaction
  lumetra-admin profile CONNECT-ID [--profile FILE]
                                          write the database connect identifier
                                          (for an embedded database: sqlite:PATH,
                                          for a clinic server: postgresql://HOST:PORT/DATABASE,
                                          a primary and its standbys: HOST1:PORT1,HOST2:PORT2)
  lumetra-admin audit DB [--patient NR] [--user NAME] [--since YYYY-MM-DD]
                                          the access log as CSV (times in UTC), oldest first
  lumetra-admin audit-verify DB [--against FILE [FILE...]]
                                          check the access log&apos;s hash chain and, with
                                          --against, the log collector&apos;s copy; exits 1
                                          naming the first row that does not fit
  lumetra-admin backup DB DEST            a consistent copy of the embedded database while
                                          workstations run, with the file&apos;s own rights,
                                          checked as verify checks
  lumetra-admin restore BACKUP DB         put a backup in place, with an access-log row
                                          naming it and its newest row
  lumetra-admin verify DB                 integrity, schema version, access-log chain and
                                          the number of examinations; exits 1 on a fault
  lumetra-admin dicom-export CONNECT-ID --patient NR --out DIR [--newest N] [--reports]
                                          the patient&apos;s examinations as DICOM files, all
                                          or the newest N; with --reports their printouts too
  lumetra-admin dicom-send CONNECT-ID --patient NR --to AET@HOST:PORT [--calling AET]
                                          the patient&apos;s examinations to a PACS
  lumetra-admin dicom-import CONNECT-ID FILE...
                                          OPV files into the register, stored at once
  lumetra-admin dicom-pull CONNECT-ID --patient NR [--since YYYY-MM-DD] [--from AET@HOST:PORT]
                                          [--take-spelling NAME]
                                          the patient&apos;s OPV from the PACS (the profile&apos;s Pull
                                          keys, else the send keys), each stored as dicom-import
                                          stores it; a name spelled otherwise than the register&apos;s
                                          is asked about on a terminal, else left until the pull
                                          names that spelling with --take-spelling
  lumetra-admin worklist-serve CONNECT-ID
                                          the Modality Worklist of the schedule on the profile&apos;s
                                          port and AE title (section DICOM) for its Callers,
                                          until interrupted; takes no examinations
  lumetra-admin journal list CONNECT-ID   the collected examinations on this machine that
                                          wait or were set aside, with the reason
  lumetra-admin journal take CONNECT-ID [FILE...]
                                          check them again (all, or the files named) and
                                          store those that pass now
  lumetra-admin journal discard CONNECT-ID FILE...
                                          delete files that were set aside
  lumetra-admin --help
An existing database file is never overwritten. A new one (with its -wal and -shm)
is for its owner alone (0600), or with --group for its owner and that group (0660).
A file that is not a text profile is never written as one. An option a command
does not know is refused before anything is made; after -- every word is an argument.
On a clinic server DB is postgresql://ADMIN@HOST:PORT[,HOST:PORT...]/DATABASE (of several
hosts, the one that takes writes): create makes the klinor schema in that existing
database, add-user a login role with a clinician&apos;s grants. The
administrator&apos;s password comes from PGPASSWORD or ~/.pgpass, else it is asked for.
The dicom, worklist-serve and journal commands log in as a clinician: the user name and the password are read
from the terminal or standard input, one line each. Their DICOM settings are the
profile&apos;s section DICOM.
</translation>
    </message>
    <message>
        <source>--from tar AET@VERT:PORT, ikke «%1».</source>
        <translation>--from takes AET@HOST:PORT, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Ingen PACS å hente fra: sett PullAETitle, PullHost og PullPort (eller Peer-nøklene) i profilens seksjon DICOM, eller gi --from AET@VERT:PORT.</source>
        <translation>No PACS to fetch from: set PullAETitle, PullHost and PullPort (or the Peer keys) in section DICOM of the profile, or give --from AET@HOST:PORT.</translation>
    </message>
    <message>
        <source>Spør PACS …</source>
        <translation>Asking the PACS …</translation>
    </message>
    <message>
        <source>%1 av de lagrede undersøkelsene vises ikke i serien nå (serien har ikke plass til dem, eller de kunne ikke leses tilbake). De er lagret hos pasienten.</source>
        <translation>%1 of the stored examinations are not shown in the series now (the series has no room for them, or they could not be read back). They are stored with the patient.</translation>
    </message>
    <message>
        <source>Databasen kan ikke nås: %1</source>
        <translation>The database cannot be reached: %1</translation>
    </message>
    <message>
        <source>«%1» i PACS, «%2» i registeret</source>
        <translation>“%1” in the PACS, “%2” in the register</translation>
    </message>
    <message>
        <source>Én undersøkelse i PACS har navnet skrevet annerledes enn i registeret; fødselsdatoen stemmer:
%1

Ta den inn hos %2?</source>
        <translation>One examination in the PACS has the name spelled otherwise than in the register; the birth date agrees:
%1

Take it in for %2?</translation>
    </message>
    <message>
        <source>%1 undersøkelser i PACS har navnet skrevet annerledes enn i registeret; fødselsdatoen stemmer:
%2

Ta dem inn hos %3?</source>
        <translation>%1 examinations in the PACS have the name spelled otherwise than in the register; the birth date agrees:
%2

Take them in for %3?</translation>
    </message>
    <message>
        <source>Avbryter …</source>
        <translation>Cancelling …</translation>
    </message>
    <message>
        <source>Hent fra PACS</source>
        <translation>Fetch from PACS</translation>
    </message>
    <message>
        <source>PACS sendte mer enn %1 byte i én melding, og forbindelsen ble avsluttet</source>
        <translation>the PACS sent more than %1 bytes in one message, and the connection was ended</translation>
    </message>
    <message>
        <source>Skriv et heltall.</source>
        <translation>Enter an integer.</translation>
    </message>
</context>
</TS>
