/*
 * Composes two RTF documents as paragraphs of styled text runs. Each call fills an RtfWriter of
 * its own, in reading order, and takes the finished text from it at the end, so calls share
 * nothing.
 */
#include "mkdemo/documents.h"

#include "mkdemo/rtf_writer.h"

namespace halv::mkdemo {
namespace {

// These go into RtfRun::color unchanged and must agree with the colours RtfWriter knows by those
// numbers.
constexpr int kBlue = 1;
constexpr int kRed = 2;
constexpr int kGrey = 3;

// Sets the text alone; all other formatting keeps RtfRun's defaults until a caller changes it.
RtfRun Plain(std::string text) {
  RtfRun run;
  run.text = std::move(text);
  return run;
}

RtfRun Bold(std::string text) {
  RtfRun run = Plain(std::move(text));
  run.bold = true;
  return run;
}

// The bullet is an ordinary text run put in front, not an RTF list. The runs come by value, so the
// insertion touches only this copy.
void Bullet(RtfWriter& rtf, std::vector<RtfRun> runs) {
  runs.insert(runs.begin(), Plain("• "));
  rtf.Paragraph(runs);
}

}  // namespace

std::string NewsDocument(const std::string& version) {
  RtfWriter rtf;
  RtfRun title = Plain("Novinky vo verzii " + version);
  title.bold = true;
  title.color = kBlue;
  // Sizes are in half points: 32 is 16 pt.
  title.half_points = 32;
  rtf.Paragraph({title});
  rtf.Paragraph({Plain("Vážení používatelia programu Halvora, táto verzia prináša:")});
  Bullet(rtf,
         {Bold("Typ návštevy"), Plain(" – vyšetrenie, kontrola, preventívna prehliadka alebo očkovanie.")});
  Bullet(rtf, {Bold("E-mail pacienta"), Plain(" a záznam o jeho súhlase so spracovaním osobných údajov.")});
  Bullet(rtf, {Bold("Doplatky"), Plain(" k výkonom, ktoré poisťovňa neuhrádza v plnej výške.")});
  Bullet(rtf, {Plain("Kalendár dní pracovného pokoja na roky 2025 až 2027 a nové štandardné texty "
                     "(poučenie o antibiotickej liečbe, PN, žiadanka na laboratórium).")});
  Bullet(rtf, {Plain("Nové tlačivá: lekárska správa, poukaz na vyšetrenie a potvrdenie o PN.")});
  // Formatting belongs to a run, so the sentence is split in two: both parts are red, only the
  // label is bold.
  RtfRun warning = Plain("Upozornenie: ");
  warning.bold = true;
  warning.color = kRed;
  RtfRun warning_text = Plain("pred upgradom ukončite program Halvora na všetkých počítačoch v sieti.");
  warning_text.color = kRed;
  rtf.Paragraph({warning, warning_text});
  // The report in main.cpp looks for backups under these same names.
  RtfRun backup =
      Plain("Pôvodné databázy zostanú v priečinku Data ako Zaloha_Halvora.mdb a Zaloha_HalvDta.mdb.");
  backup.italic = true;
  rtf.Paragraph({backup});
  RtfRun contact = Plain("Hotline: +421 48 123 45 67, podpora@korven.sk");
  contact.underline = true;
  contact.color = kGrey;
  rtf.Paragraph({Plain("Otázky vám zodpovieme na linke podpory. "), contact});
  return rtf.Document();
}

std::string ReportTemplate(const std::string& title, const std::string& version) {
  RtfWriter rtf;
  RtfRun heading = Plain(title);
  heading.bold = true;
  heading.half_points = 28;
  rtf.Paragraph({heading});
  // Bracketed fields go out as literal text; only the title and the version are filled in here.
  rtf.Paragraph({Bold("Pacient: "), Plain("[Priezvisko] [Meno], rodné číslo [RodneCislo]")});
  rtf.Paragraph({Bold("Bydlisko: "), Plain("[Ulica], [PSC] [Obec]")});
  rtf.Paragraph({Bold("Diagnóza: "), Plain("[KodDiagnozy] [NazovDiagnozy]")});
  rtf.Paragraph({Plain("[Dekurz]")});
  RtfRun footer = Plain("Vytlačené programom Halvora " + version + ", [Datum]");
  footer.italic = true;
  footer.color = kGrey;
  rtf.Paragraph({footer});
  return rtf.Document();
}

}  // namespace halv::mkdemo
