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
</context>
</TS>
