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
        <source>databasen lagret den ikke</source>
        <translation>the database did not store it</translation>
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
        <source>utstyret den kom fra ble ikke lagret: %1</source>
        <translation>the device it came from was not stored: %1</translation>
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
        <source>Men %1.</source>
        <translation>But %1.</translation>
    </message>
    <message>
        <source>timeboken kunne ikke leses fra databasen: %1</source>
        <translation>the schedule could not be read from the database: %1</translation>
    </message>
    <message>
        <source>aksesjonsnummeret %1 gjelder en time for en annen pasient enn pasient-ID %2</source>
        <translation>the accession number %1 is a booking of another patient than patient ID %2</translation>
    </message>
</context>
</TS>
