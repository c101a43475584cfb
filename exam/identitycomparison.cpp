/*
 * Decides whether a delivered patient identity and the register's can be the same person. Texts
 * are first split into family and given names, then into case-folded words, and the words are
 * compared under rules that differ for family and given names. The delivered side alone may hold
 * '?' letters or a word cut short, so the two arguments of a comparison must not be swapped. A
 * value missing on either side counts as agreement throughout.
 */
#include "exam/identitycomparison.h"

#include "exam/examinationrecord.h"
#include "exam/recordtext.h"
#include "platform/system/cp1252.h"
#include "platform/system/uitext.h"

#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// "Hansen-Berg A." becomes "hansen", "berg", "a". A dot vanishes without parting words, so "O.K."
// becomes "ok". No word in the list is empty, which WordMatches relies on when it reads the first
// letter.
QStringList Words(const QString& text) {
  QString folded = text.toCaseFolded();
  folded.replace(u'-', u' ');
  folded.remove(u'.');
  return folded.simplified().split(u' ', Qt::SkipEmptyParts);
}

// One delivered word against one of the register's. prefix: the delivered word
// may be the start of the register's (it was cut at the end of its field).
bool WordMatches(const QString& delivered, const QString& registered, bool prefix, bool initial) {
  // An initial works in both directions: "o" agrees with "ola" whichever side has it. Family names
  // are compared with this turned off.
  if (initial && (delivered.size() == 1 || registered.size() == 1))
    return delivered.front() == registered.front() || delivered.front() == u'?';
  // Only the delivered word may be the shorter one, and only when cut: "hans" then agrees with
  // "hansen", but "hansen" never with "hans".
  if (delivered.size() > registered.size()) return false;
  if (delivered.size() < registered.size() && !prefix) return false;
  for (qsizetype i = 0; i < delivered.size(); ++i)
    if (delivered[i] != u'?' && delivered[i] != registered[i]) return false;
  return true;
}

// The delivered words, with the index of the one that may be cut short (-1: none).
struct Delivered {
  QStringList words;
  qsizetype cutAt = -1;
};

// Takes the words from..to, the end not included, and moves the cut mark along: cutAt 2 in the
// slice 1..3 becomes 1. A cut word outside the slice leaves the part at -1.
Delivered Slice(const Delivered& all, qsizetype from, qsizetype to) {
  Delivered part;
  part.words = all.words.mid(from, to - from);
  if (all.cutAt >= from && all.cutAt < to) part.cutAt = all.cutAt - from;
  return part;
}

// Compares word by word in order. With the cut in its last word, "berg han" agrees with "berg
// hansen lie"; uncut, the two lists must be equally long.
bool FamilyAgrees(const Delivered& d, const QStringList& r) {
  if (d.words.isEmpty() || r.isEmpty()) return true;
  // Cut short, the family names may have lost their last words too.
  if (d.words.size() > r.size() || (d.words.size() < r.size() && d.cutAt != d.words.size() - 1)) return false;
  for (qsizetype i = 0; i < d.words.size(); ++i)
    if (!WordMatches(d.words[i], r[i], i == d.cutAt, false)) return false;
  return true;
}

// Order does not matter here: "ola" agrees with "per ola". Each word of the longer list is used up
// by its first match, so "ola ola" does not agree with "ola nils".
bool GivenAgrees(const Delivered& d, const QStringList& r) {
  if (d.words.isEmpty() || r.isEmpty()) return true;
  // The words of the shorter list are each a distinct word of the longer.
  const bool deliveredShorter = d.words.size() <= r.size();
  const QStringList& shorter = deliveredShorter ? d.words : r;
  const QStringList& longer = deliveredShorter ? r : d.words;
  std::vector<bool> used(static_cast<std::size_t>(longer.size()), false);
  for (qsizetype i = 0; i < shorter.size(); ++i) {
    bool found = false;
    for (qsizetype j = 0; j < longer.size() && !found; ++j) {
      if (used[static_cast<std::size_t>(j)]) continue;
      // Shorter and longer are turned back into delivered and registered, since '?' and the cut
      // apply to the delivered word only.
      const QString& dw = deliveredShorter ? shorter[i] : longer[j];
      const QString& rw = deliveredShorter ? longer[j] : shorter[i];
      const bool cut = deliveredShorter ? i == d.cutAt : j == d.cutAt;
      if (WordMatches(dw, rw, cut, true)) found = used[static_cast<std::size_t>(j)] = true;
    }
    if (!found) return false;
  }
  return true;
}

QString DateText(const QDate& date) { return date.toString(u"dd-MM-yyyy"_s); }

// A year of 0 or less means no date. A day or month out of range also gives an invalid QDate,
// which the comparison treats as missing.
QDate DateOf(std::int16_t day, std::int16_t month, std::int16_t year) {
  return year > 0 ? QDate(year, month, day) : QDate();
}

// The length is measured on the stored bytes, before blanks are trimmed, and a text that reaches
// the longest the field holds is marked as possibly cut.
template <std::size_t N>
PatientIdentity NameOfField(const char (&field)[N], std::size_t longest) {
  const std::string_view text = RecordText(field);
  PatientIdentity identity = PatientIdentity::FromName(FromCp1252(text.data(), static_cast<qsizetype>(text.size())));
  identity.cut = text.size() >= longest;
  return identity;
}

}  // namespace

// "HANSEN^OLA^PER" gives the family name HANSEN and the given names "OLA PER"; "HANSEN, OLA" is
// split at its first comma. "OLA HANSEN" has no separator, so all of it goes into given and
// unordered tells NamesAgree to try both orders.
PatientIdentity PatientIdentity::FromName(const QString& text) {
  PatientIdentity identity;
  const QString name = text.section(u'=', 0, 0);  // DICOM: the alphabetic group
  if (name.contains(u'^')) {
    const QStringList parts = name.split(u'^');
    identity.family = parts.value(0).trimmed();
    identity.given = QString(parts.value(1) + u' ' + parts.value(2)).trimmed();
  } else if (const qsizetype comma = name.indexOf(u','); comma >= 0) {
    identity.family = name.left(comma).trimmed();
    identity.given = name.mid(comma + 1).replace(u',', u' ').trimmed();
  } else {
    identity.given = name.trimmed();
    identity.unordered = !identity.given.isEmpty();
  }
  return identity;
}

bool IdentityComparison::NamesAgree(const PatientIdentity& delivered, const PatientIdentity& patient) {
  if (!delivered.HasName() || !patient.HasName()) return true;
  const QStringList family = Words(patient.family);
  const QStringList given = Words(patient.given);
  if (!delivered.unordered) {
    Delivered f{Words(delivered.family)}, g{Words(delivered.given)};
    // The cut falls at the end of the whole text, so it hits the last given name, or the last
    // family name when no given name came.
    if (delivered.cut) {
      if (!g.words.isEmpty()) g.cutAt = g.words.size() - 1;
      else f.cutAt = f.words.size() - 1;
    }
    return FamilyAgrees(f, family) && GivenAgrees(g, given);
  }
  Delivered all{Words(delivered.given)};
  if (delivered.cut) all.cutAt = all.words.size() - 1;
  const qsizetype n = all.words.size(), k = family.size();
  if (k == 0) return GivenAgrees(all, given);
  // With k family names in the register, the first k delivered words are tried as the family name,
  // then the last k. "ola per hansen" against the family name "hansen" fails with "ola" and agrees
  // with "hansen", leaving "ola per" for the given names.
  if (n < k) return false;
  // The family names first, then the given names; or the given names first.
  if (FamilyAgrees(Slice(all, 0, k), family) && GivenAgrees(Slice(all, k, n), given)) return true;
  // With as many words as family names, the first and last k words are the same, so a second try
  // could not change the result.
  if (n == k) return false;
  return FamilyAgrees(Slice(all, n - k, n), family) && GivenAgrees(Slice(all, 0, n - k), given);
}

// Each difference needs a value on both sides. An empty delivered identity therefore differs in
// nothing, and the delivered flag lets a caller tell that from real agreement.
IdentityComparison::Verdict IdentityComparison::Compare(const PatientIdentity& delivered,
                                                        const PatientIdentity& patient) {
  Verdict verdict;
  verdict.delivered = !delivered.IsEmpty();
  verdict.bornDiffers = delivered.born.isValid() && patient.born.isValid() && delivered.born != patient.born;
  verdict.nameDiffers = !NamesAgree(delivered, patient);
  const auto known = [](const QString& sex) { return sex == u"M"_s || sex == u"F"_s; };
  verdict.sexDiffers = known(delivered.sex) && known(patient.sex) && delivered.sex != patient.sex;
  return verdict;
}

// Name and birth date fall back separately, so the name may come from one set of fields and the
// date from the other.
PatientIdentity IdentityComparison::OfRecord(const ExaminationRecord& record) {
  PatientIdentity identity = NameOfField(record.PatientName, 62);
  if (!identity.HasName()) identity = NameOfField(record.TestIdfPatientName, 31);
  identity.born = DateOf(record.PatientBirthDay, record.PatientBirthMonth, record.PatientBirthYear);
  if (!identity.born.isValid())
    identity.born = DateOf(record.TestIdfPatDobDay, record.TestIdfPatDobMonth, record.TestIdfPatDobYear);
  return identity;
}

PatientIdentity IdentityComparison::OfRegister(const QString& family, const QString& given, const QDate& born,
                                               const QString& sex) {
  PatientIdentity identity;
  identity.family = family.trimmed();
  identity.given = given.trimmed();
  identity.born = born;
  identity.sex = sex;
  return identity;
}

// A name without a known order is shown as it came, with no comma to suggest which part is the
// family name.
QString IdentityComparison::Describe(const PatientIdentity& identity) {
  QStringList parts;
  if (identity.unordered || identity.family.isEmpty()) {
    if (!identity.given.isEmpty()) parts << identity.given;
  } else {
    parts << (identity.given.isEmpty() ? identity.family : identity.family + u", "_s + identity.given);
  }
  if (identity.born.isValid()) parts << UI_TR("Lumetra", "født %1").arg(DateText(identity.born));
  if (parts.isEmpty()) return UI_TR("Lumetra", "uten navn og fødselsdato");
  return parts.join(u", "_s);
}
