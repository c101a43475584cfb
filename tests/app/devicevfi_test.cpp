/*
 * Saves three examinations for one patient, two marked as imported and one without an origin, then
 * opens the patient and checks which device indices the document reports. One shared body runs
 * under two fixtures, the second on PostgreSQL. The saves need the session that StartUp opens, and
 * the document is read only after OpenPatient.
 */
#include "app/clumdoc.h"
#include "controls/charts/pageidentity.h"
#include "exam/dicom/opvreader.h"
#include "exam/sourcedevicestore.h"
#include "exam/perimetripersistence.h"
#include "platform/controlhost/dispatchcontrol.h"
#include "tests/app/shellfixture.h"

using namespace Qt::StringLiterals;

// The index an imported examination's device reported is kept beside it and comes
// back with the patient, for the pages: only for imported examinations, only where
// the device gave one.
class DeviceVfi : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(1);
  }
  // The record comes by value, so the imported mark lands on a copy and the caller's record stays
  // unmarked. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
  // value.
  std::int32_t StoreImported(ExaminationRecord r, const SourceDevice& device) {
    r.MemoryVersion = OpvReader::kImportedMemoryVersion;
    std::int32_t number = 0;
    ExaminationOrigin origin;
    origin.device = device;
    EXPECT_TRUE(SavePerimetri(app->Session(), 1, r, &number, nullptr, origin));
    return number;
  }
  void ComesBackWithThePatient();
};

class DeviceVfiOnServer : public DeviceVfi {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
};

void DeviceVfi::ComesBackWithThePatient() {
  ASSERT_TRUE(StartUp());
  ExaminationRecord withIndex = Exam('D', 2024, 5, 6);
  const std::int32_t number = StoreImported(withIndex, {u"Annen Produsent AS"_s, u"Feltmåler 9"_s, u"4.2"_s, 91.4});
  StoreImported(Exam('S', 2024, 5, 6), {u"Annen Produsent AS"_s, u"Feltmåler 9"_s, u"4.2"_s, std::nullopt});
  ExaminationRecord own = Exam('D', 2025, 5, 6);
  std::int32_t ownNumber = 0;
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, own, &ownNumber));

  const std::optional<SourceDevice> read = SourceDeviceStore::Read(app->Session(), number);
  ASSERT_TRUE(read && read->vfi);
  EXPECT_NEAR(*read->vfi, 91.4, 1e-4);
  EXPECT_EQ(read->modelName, u"Feltmåler 9"_s);

  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  // Repeats the mark the helper set on its own copy, so this record matches the stored one before
  // its key is built.
  withIndex.MemoryVersion = OpvReader::kImportedMemoryVersion;
  // Comparing the whole string also proves that the other two examinations add no entry; 91.4
  // appears with two decimals.
  EXPECT_EQ(Doc()->DeviceVfis(), PageIdentity::MomentKey(withIndex) + u"\t91.40"_s);
  DispVariant value;
  ASSERT_TRUE(app->OnAmbientProperty(DispatchControl::kAmbientDeviceVfis, value));
  EXPECT_EQ(std::get<QString>(value), Doc()->DeviceVfis());
}

TEST_F(DeviceVfi, AnImportedExaminationsDeviceIndexComesBackWithThePatient) { ComesBackWithThePatient(); }
TEST_F(DeviceVfiOnServer, AnImportedExaminationsDeviceIndexComesBackWithThePatient) { ComesBackWithThePatient(); }
