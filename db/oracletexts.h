/*
 * Gives the SQL for finding patients, reading the day's bookings, storing and reading perimetry
 * examinations, and logging access. An examination hangs together by its lopenummer: the number is
 * drawn from a sequence first, then bound in the perimetriInfo row, in the perimetriData rows and
 * in the rows for trend choice, device and booking. Patient-wide reads and deletes reach those
 * tables through perimetriInfo, which holds the patient number. Adjacent literals join without a
 * blank, so breaks inside a word and the runs of tabs and blanks belong to the text.
 */
#pragma once

// The statement texts of the system, in the database's own dialect, exactly as
// they are passed to OraStatement::Open. Every engine's catalog maps each of them.
namespace OracleText {

// The nvl calls give 0 for a missing personnummer and -1 for a missing fast_lege; the other
// columns can come back null. The birth date is eight digits, day first: 5 March 1950 gives
// 05031950.
inline constexpr char kSelectPasientData[] =
    "select etternavn,fornavn,to_char(fodselsdato,'DDMMYYYY'),nvl(personnummer,0),\t   kjonn,"
    "adresse,telefon,sivilstatus,     stillingskategori,postnummer,sted,kommune,"
    " arbeidsgiver,arbeidsgiver_adresse,\t   telefon_arbeidsgiver,nvl(fast_lege,-1),frikort,"
    "cave  \tfrom klinor.pasient_nr\twhere pasientnr1 = :aPasientnr";

// Takes the plans that lie wholly within today by the database's clock, from midnight to the next
// midnight inclusive. A plan that runs past midnight is left out. Several can match, the earliest
// first.
inline constexpr char kSelectTimeplanno[] =
    "select TIMEPLAN_LOPENR from klinor.timeplan where RESSURS_ID = :bruker_no and  ARBEIDER_F"
    "RA  >= trunc(sysdate) and ARBEIDER_TIL <= trunc(sysdate + 1) order by ARBEIDER_FRA";

// The outer join (+) keeps a booking whose treatment code has no group; its text then ends after
// the time span and two blanks. RPAD makes the name 20 wide, cutting longer ones: "Hansen,Kari"
// has 11 characters and gets 9 blanks.
inline constexpr char kSelectDagensPasienter[] =
    "select PASIENTNR1,RPAD(etternavn||','||fornavn,20),to_char(fodselsdato,'DDMMYYYY'),"
    " to_char(PASIENT_TIME_FRA,'HH24.MI')||' - '||to_char(PASIENT_TIME_TIL,"
    "'HH24.MI')||'  '||NAVN_BEHANDLINGSGRUPPE_ANGIR,"
    "LOPENR_SOKNAD from klinor.pasienter_i_timeplan,"
    "klinor.beh_gruppe where pasienter_i_timeplan. TIMEPLAN_LOPENR = :lopenr and opptattkode ="
    " 1 and pasienter_i_timeplan.BEHANDLINGSKODE = beh_gruppe.BEHANDLINGSDRUPPE_ID_IDENTIFIS ("
    "+) and pasientnr1 > 0 order by PASIENT_TIME_FRA";

// The bookings of "Dagens pasienter" that start in a span of time, every
// resource's, for the worklist: the names as stored (UTF-8).
inline constexpr char kSelectArbeidsliste[] =
    "select p.id,p.PASIENTNR1,p.etternavn,p.fornavn,to_char(p.fodselsdato,'YYYYMMDD'),"
    "nvl(n.kjonn,0),to_char(p.PASIENT_TIME_FRA,'YYYYMMDDHH24MISS'),t.RESSURS_ID,p.TIMEPLAN_LOPENR"
    " from klinor.pasienter_i_timeplan p,klinor.timeplan t,klinor.pasient_nr n"
    " where p.TIMEPLAN_LOPENR = t.TIMEPLAN_LOPENR and p.PASIENTNR1 = n.pasientnr1(+)"
    " and p.opptattkode = 1 and p.PASIENTNR1 > 0"
    " and p.PASIENT_TIME_FRA >= to_date(:fra,'YYYY-MM-DD HH24:MI:SS')"
    " and p.PASIENT_TIME_FRA < to_date(:til,'YYYY-MM-DD HH24:MI:SS') order by p.PASIENT_TIME_FRA,p.id";

// The patient of one booking, by its row: the booking a worklist's Accession
// Number names.
inline constexpr char kSelectTimePasient[] =
    "select PASIENTNR1 from klinor.pasienter_i_timeplan where id = :id";

// The limit is one day before the newest consultation of all users, not before now: if the newest
// is 12 March 14:00, rows after 11 March 14:00 count. A user whose last one is older gets no rows,
// and neither does anyone while the table is empty. KONSDATO comes twice, punctuated and as bare
// digits, both without seconds.
inline constexpr char kSelectKonsKanEndres[] =
    "select konsultasjon.pasientnr1,RPAD(etternavn||','||fornavn,20),"
    " \t   to_char(fodselsdato,'DDMMYYYY'), \t   to_char(KONSDATO,'DD-MM-YYYY HH24.MI') ,"
    "to_char(KONSDATO,'DDMMYYYYHH24MI'),soknad_lopenr \t   from klinor.konsultasjon,"
    "klinor.pasient_nr where \t\tkonsultasjon.pasientnr1 = pasient_nr.pasientnr1   and konsdat"
    "o > \t\t(select max(konsdato) - 1 from klinor.konsultasjon) \t\tand BRUKER_NO = :bruker_n"
    "o order by konsdato";

// Has the same two conditions as kSelectPasienterMedNavn, so with the same values it tells how
// many rows that list will have. % and _ in the bound names act as wildcards.
inline constexpr char kSelectAntallPasientNavn[] =
    "select count(*)  from klinor.pasient_nr where \t etternavn like :innetternavn and fornavn"
    " like :newinnfornavn";

// Sorts on the stored names, not on the padded column, so names that are alike in their first 20
// characters still come in order.
inline constexpr char kSelectPasienterMedNavn[] =
    "select pasientnr1, \t\t\tRPAD(etternavn||','||fornavn,20),to_char(fodselsdato,"
    "'DDMMYYYY'), RPAD(adresse,"
    "30) \t\t\tfrom klinor.pasient_nr where etternavn like :innetternavn and fornavn like :new"
    "innfornavn \t\t\torder by etternavn, fornavn,fodselsdato";

// to_date gives midnight and the comparison is for equality, so a stored birth date with a time of
// day would not match. The columns are those of kSelectPasienterMedNavn.
inline constexpr char kSelectPasientFodt[] =
    "select pasientnr1,     \tRPAD(etternavn||','||fornavn,20),to_char(fodselsdato,"
    "'DDMMYYYY'),         RPAD(adresse,"
    "30)  from klinor.pasient_nr \t\twhere fodselsdato = to_date(:fodselsdato,"
    "'ddmmyyyy') order by etternavn,fornavn";

// A number drawn is used up even when the transaction is rolled back, so gaps in lopenummer are
// normal.
inline constexpr char kNextPerimetriNumber[] =
    "select klinor.perimetriPas.nextval from dual";

// No columns are named, so the values go in by the table's column order: patient number, the
// database's time, lopenummer and so on. Moving a placeholder puts its value in another column,
// and a column added to the table makes the insert fail until a value is added here.
inline constexpr char kInsertPerimetriInfo[] =
    "insert into klinor.perimetriInfo values (:pno,sysdate,:lopenummer,:MemoryVersion, :Type,"
    ":PatientNummer,:PatientBirthDay,:PatientBirthMonth,:PatientBirthYear, :PatientIdent,"
    ":PatientDiagnosis,:PatientActAcuity,:PatientActSphere, :PatientActCylinder,"
    ":PatientActAxis,:PatientActPupil,:TestIdfNumber, :TestIdfPatDobDay,:TestIdfPatDobMonth ,"
    ":TestIdfPatDobYear,:TestIdfPatientenAge, :TestIdfEye,:TestIdfTestDateDay,"
    ":TestIdfTestDateMonth,:TestIdfTestDateYear,:TestIdfTestTimeHour,:TestIdfTestTimeMinute,"
    ":TestIdfTestTimeSecond,:TestIdfDevice,:TestIdfProgrammNumber, :TestIdfProgrammType,"
    ":TestIdfProgrammName,:TMBackgrdIntensity,:TMBackgrdColor, :TMStimulusSize,"
    ":TMStimulusColor,:TMStimulusDuration,:TMDecibelShift,:TMTestType, :TMStrategieNumber,"
    ":TMStrategieGroup,:TMStrategieMeas,:TMStrategieType,:TMStrategieName,"
    " :TMStrategieBasetestDay,:TMStrategieBasetestMonth,:TMStrategieBasetestYear,"
    ":TMStrategieFlucTest,:TMStrategieThresholdDev,:TMStrategieIntensityFix,:TMBlindSpotMark,"
    ":TMFixationMark,:TMProfilMeridian,:TMNormalsAvailable,:TRDurationHour,:TRDurationMinute,"
    ":TRDurationSecond,:TRQuestions,:TRNoDefects,:TRRelDefects,:TRHighRelDefects,"
    ":TRAAbsDefects,:TRBlindSpotX,:TRBlindSpotY,:TRFixLostHits,:TRFixLostTotal,"
    ":TRPosCatchTrialsHits,:TRPosCatchTrialsTotal,:TRNegCatchTrialsHits,"
    ":TRNegCatchTrialsTotal,:TRZBE,:TRNormCentral,:TRNormShift,:PtNrMax,:IndexBase1,"
    ":IndexBase2,:IndexBase3,:IndexBase4,:IndexBase5,:IndexBase6,:IndexBase7,:IndexBase8,"
    ":IndexBase9,:IndexBase10,:IndexBase11,:IndexBase12,:IndexBase13,:IndexBase14,"
    ":IndexBase15,:IndexBase16,:IndexBase17,:IndexBase18,:FunctionScoreNormalRM1,"
    ":FunctionScoreNormalRM2,:FunctionScoreNormalRM3,:FunctionScoreNormalRM4,"
    ":FunctionScoreNormalRM5,:FunctionScoreNormalRM6,:FunctionScoreNormalRM7,"
    ":FunctionScoreNormalRM8,:FunctionScoreNormalRM9,:FunctionScoreNormalRM10,"
    ":FunctionScoreNormalRM11,:FunctionScoreNormalRM12,:FunctionScoreNormalRM13,"
    ":FunctionScoreNormalRM14,:FunctionScoreNormalRM15,:FunctionScoreNormalRM16,"
    ":FunctionScoreNormalRM17,:FunctionScoreNormalRM18)";

// One row for each point, with the lopenummer of its perimetriInfo row. indexno is what later
// restores the order of the points.
inline constexpr char kInsertPerimetriData[] =
    "insert into klinor.perimetriData (lopenummer,indexno,PointCoordinateX,PointCoordinateY,"
    "PointBasedB1,PointBasedB2,PointBasedB3,PointBasePres,PointBasePrim,PointBaseFluct,"
    "PointBaseNorm) values (:lopenummer,:indexno,:PointCoordinateX,:PointCoordinateY,"
    ":PointBasedB1, :PointBasedB2,:PointBasedB3,:PointBasePres,:PointBasePrim,"
    ":PointBaseFluct,:PointBaseNorm)";

// The numbers come in no promised order; kSelectPerimetriInfoOfPatient is the one that sorts.
inline constexpr char kSelectPerimetriIndexes[] =
    "select lopenummer from klinor.perimetriInfo where PASIENTNR1 = :PASIENTNR1";

// Finds an examination already stored, by patient, eye and the test's own time to the second, not
// by the time it was saved. The eye counts, so tests of both eyes with the same time stay apart. A
// null in a compared column never matches.
inline constexpr char kSelectPerimetriByIdentity[] =
    "select lopenummer from klinor.perimetriInfo where PASIENTNR1 = :pno and TestIdfEye = :TestIdfEye"
    " and TestIdfTestDateDay = :TestIdfTestDateDay and TestIdfTestDateMonth = :TestIdfTestDateMonth"
    " and TestIdfTestDateYear = :TestIdfTestDateYear and TestIdfTestTimeHour = :TestIdfTestTimeHour"
    " and TestIdfTestTimeMinute = :TestIdfTestTimeMinute and TestIdfTestTimeSecond = :TestIdfTestTimeSecond";

// The columns come in the table's order, the same one kInsertPerimetriInfo fills, so code that
// reads by position depends on it.
inline constexpr char kSelectPerimetriInfo[] =
    "select * from klinor.perimetriInfo where lopenummer  = :lopenummer";

inline constexpr char kSelectPerimetriData[] =
    "select * from klinor.perimetriData where lopenummer  = :lopenummer order by indexno";

inline constexpr char kSelectPerimetriInfoOfPatient[] =
    "select * from klinor.perimetriInfo where PASIENTNR1 = :PASIENTNR1 order by lopenummer";

// Sorted by lopenummer as kSelectPerimetriInfoOfPatient is, so both results can be walked side by
// side: for examinations 7 and 9, all points of 7 come before those of 9. An examination without
// points has no row here, so match on the number, not on the count.
inline constexpr char kSelectPerimetriDataOfPatient[] =
    "select * from klinor.perimetriData where lopenummer in (select lopenummer from klinor.perimetriInfo"
    " where PASIENTNR1 = :PASIENTNR1) order by lopenummer, indexno";

// The patient-wide reads of points and trend choices go through this row; once it is gone, they no
// longer find what is left under its number.
inline constexpr char kDeletePerimetriInfo[] =
    "delete  from klinor.perimetriInfo where lopenummer = :lopenummer";

inline constexpr char kDeletePerimetriData[] =
    "delete from klinor.perimetriData where lopenummer = :lopenummer";

// -1 stands for no patient or no examination and is stored as null. The time is UTC whatever the
// session's time zone: 14:30 at +02:00 is stored as 12:30.
inline constexpr char kInsertTilgangslogg[] =
    "insert into klinor.tilgangslogg (tid,brukernavn,bruker_no,arbeidsstasjon,handling,pasientnr1,"
    "lopenummer,detalj) values (sys_extract_utc(systimestamp),:brukernavn,:bruker_no,:arbeidsstasjon,"
    ":handling,nullif(:pasientnr1,-1),nullif(:lopenummer,-1),:detalj)";

// The clinician's choices of the trend, one row a stored examination.
inline constexpr char kSelectTrendValgOfPatient[] =
    "select t.lopenummer, t.valg, nvl(t.grunn,' '), t.brukernavn, to_char(t.endret,'DD-MM-YYYY') from"
    " klinor.perimetri_trend t, klinor.perimetriInfo i where t.lopenummer = i.lopenummer and"
    " i.PASIENTNR1 = :PASIENTNR1 order by t.lopenummer";

// None of these texts updates a choice, so changing one takes this delete before kInsertTrendValg
// to keep one row an examination.
inline constexpr char kDeleteTrendValg[] = "delete from klinor.perimetri_trend where lopenummer = :lopenummer";

// Clears the baseline choices of one eye of one patient; other choices and the other eye's stay.
// The eye is looked up in perimetriInfo, so those rows must still be there.
inline constexpr char kDeleteTrendGrunnlinje[] =
    "delete from klinor.perimetri_trend where valg = 'grunnlinje' and lopenummer in (select lopenummer"
    " from klinor.perimetriInfo where PASIENTNR1 = :PASIENTNR1 and TestIdfEye = :eye)";

// endret is the database host's local time, unlike the access log's UTC. A null grunn is read back
// as one blank.
inline constexpr char kInsertTrendValg[] =
    "insert into klinor.perimetri_trend (lopenummer,valg,grunn,bruker_no,brukernavn,endret) values"
    " (:lopenummer,:valg,:grunn,:bruker_no,:brukernavn,sysdate)";

// The source device of an imported or received examination: its Manufacturer,
// Model Name and Software Versions, as the instance named them, and the visual
// field index it reported (-1 for none: no index is below 0 %). Written in the
// examination's own save.
inline constexpr char kInsertPerimetriUtstyr[] =
    "insert into klinor.perimetri_utstyr (lopenummer,produsent,modell,programvare,vfi) "
    "values (:lopenummer,:produsent,:modell,:programvare,nullif(:vfi,-1.0))";

// Undoes the insert's nullif: -1 is stored as null and read as -1, while a reported 0 stays 0. An
// examination with no device row gives no row at all.
inline constexpr char kSelectPerimetriUtstyr[] =
    "select produsent,modell,programvare,coalesce(vfi,-1) from klinor.perimetri_utstyr where lopenummer = :lopenummer";

// The worklist booking an examination was made for: the Accession Number and the
// Study Instance UID the worklist served.
inline constexpr char kInsertPerimetriBestilling[] =
    "insert into klinor.perimetri_bestilling (lopenummer,aksesjonsnummer,studie_uid) "
    "values (:lopenummer,:aksesjonsnummer,:studie_uid)";

inline constexpr char kSelectPerimetriBestilling[] =
    "select aksesjonsnummer,studie_uid from klinor.perimetri_bestilling where lopenummer = :lopenummer";

// Filled by hand: a text declared above but not entered here still compiles, and is missed by
// whatever goes through this list.
inline constexpr const char* kAll[] = {
    kSelectPasientData,
    kSelectTimeplanno,
    kSelectDagensPasienter,
    kSelectArbeidsliste,
    kSelectTimePasient,
    kSelectKonsKanEndres,
    kSelectAntallPasientNavn,
    kSelectPasienterMedNavn,
    kSelectPasientFodt,
    kNextPerimetriNumber,
    kInsertPerimetriInfo,
    kInsertPerimetriData,
    kSelectPerimetriIndexes,
    kSelectPerimetriByIdentity,
    kSelectPerimetriInfo,
    kSelectPerimetriData,
    kSelectPerimetriInfoOfPatient,
    kSelectPerimetriDataOfPatient,
    kDeletePerimetriInfo,
    kDeletePerimetriData,
    kInsertTilgangslogg,
    kSelectTrendValgOfPatient,
    kDeleteTrendValg,
    kDeleteTrendGrunnlinje,
    kInsertTrendValg,
    kInsertPerimetriUtstyr,
    kSelectPerimetriUtstyr,
    kInsertPerimetriBestilling,
    kSelectPerimetriBestilling,
};

}  // namespace OracleText
