/*
 * Builds the engine's errors: the factory functions join Slovak text with the names they are given
 * and pass it to Make with a Jet number. Nothing is thrown here; the caller throws or returns the
 * result. Several factories share a number and differ only in their text, so code that branches on
 * the number can't tell those cases apart. LosesTransaction works the other way and sorts a
 * finished error by its number.
 */
#include "dao/errors.h"

#include "dao/convert.h"

namespace halv::dao {
namespace {

// Puts the name between single quotes unchanged. A quote inside it isn't doubled, so the result is
// for reading and not for building SQL; an empty name shows as a bare pair of quotes.
std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

Error Make(long number, std::string text) {
  return Error(number, text);
}

// "poľa 'x' v tabuľke 't'" or just the field when the table is not known.
std::string FieldOf(std::string_view table, std::string_view field) {
  // The phrase opens with the genitive "poľa", so it fits only after words that take that case,
  // such as the type name in ConversionFailed or "do" in TextTooLong.
  std::string s = "poľa " + Quoted(field);
  if (!table.empty())
    s += " v tabuľke " + Quoted(table);
  return s;
}

}  // namespace

Error FileNotFound(std::string_view path) {
  return Make(kJetFileNotFound, "Súbor " + Quoted(path) + " sa nenašiel.");
}
Error NotDatabase(std::string_view path) {
  return Make(kJetNotDatabase, "Nerozpoznaný formát databázy " + Quoted(path) + ".");
}
Error DatabaseExists(std::string_view path) {
  return Make(kJetDatabaseExists, "Databáza " + Quoted(path) + " už existuje.");
}
Error DatabaseInUse(std::string_view path) {
  return Make(kJetDatabaseInUse,
              "Databázu " + Quoted(path) + " práve používa iný používateľ alebo proces; musí byť zatvorená.");
}
Error DatabaseLocked(std::string_view path) {
  return Make(kJetFileLocked, "Databáza " + Quoted(path) + " je zamknutá iným používateľom alebo procesom.");
}
Error DatabaseClosed(std::string_view path) {
  return Make(kJetObjectClosed, "Databáza " + Quoted(path) + " je už zatvorená.");
}
Error ReadOnlyDatabase(std::string_view path) {
  return Make(kJetReadOnly, "Databáza " + Quoted(path) + " je len na čítanie; zmenu nemožno uložiť.");
}
Error InvalidLocale(std::string_view locale) {
  return Make(kJetInvalidArgument, "Jazyk databázy " + Quoted(locale) + " nie je platný alebo podporovaný.");
}

// From here to Interrupted the path stands without quotes, unlike in the errors above.
Error DiskFull(std::string_view path) {
  return Make(kJetDiskFull, "Na disku nie je dosť miesta pre " + std::string(path) + ".");
}
Error DiskIo(std::string_view path) {
  return Make(kJetDiskIo, "Chyba vstupu alebo výstupu pri práci so súborom " + std::string(path) + ".");
}
Error OutOfMemory(std::string_view path) {
  return Make(kJetOutOfResources, "Na prácu s databázou " + std::string(path) + " nie je dosť pamäte.");
}
Error Interrupted(std::string_view path) {
  return Make(kJetCanceled, "Práca s databázou " + std::string(path) + " bola prerušená.");
}
bool LosesTransaction(const Error& e) {
  // Decides by the number alone, whatever the text or the place the error came from: DiskFull
  // (3026) gives true, DuplicateKey (3022) gives false and leaves the transaction to the caller. A
  // new error after which SQLite rolls back by itself must have its number added here, or its lost
  // transaction would go unnoticed.
  switch (e.Number()) {
    case kJetDiskFull:
    case kJetDiskIo:
    case kJetOutOfResources:
    case kJetCanceled:
      return true;
    default:
      return false;
  }
}

Error ItemNotFound(std::string_view collection, std::string_view name) {
  // The collection name goes in unquoted: "Fields" and "x" give "Položka 'x' sa v kolekcii Fields
  // nenašla."
  return Make(kJetItemNotFound,
              "Položka " + Quoted(name) + " sa v kolekcii " + std::string(collection) + " nenašla.");
}
Error ItemExists(std::string_view collection, std::string_view name) {
  return Make(kJetItemExists, "Objekt " + Quoted(name) + " sa nedá pridať, v kolekcii " +
                                  std::string(collection) + " už je.");
}
Error InvalidName(std::string_view name) {
  return Make(kJetInvalidName, Quoted(name) + " nie je platný názov objektu databázy.");
}
Error TableExists(std::string_view table) {
  return Make(kJetTableExists, "Tabuľka " + Quoted(table) + " už existuje.");
}
Error TableNotFound(std::string_view table) {
  return Make(kJetTableNotFound, "Tabuľka alebo dotaz " + Quoted(table) + " sa v databáze nenašli.");
}
Error TableLocked(std::string_view table) {
  return Make(kJetTableLocked,
              "Tabuľku " + Quoted(table) + " nemožno zamknúť, práve ju používa iný používateľ alebo proces.");
}
Error FieldExists(std::string_view table, std::string_view field) {
  return Make(kJetFieldExists, "Pole " + Quoted(field) + " v tabuľke " + Quoted(table) + " už existuje.");
}
Error FieldNotFound(std::string_view table, std::string_view field) {
  // Carries the number of ItemNotFound, 3265, so Fields::Item can choose either text, depending on
  // whether it knows the table, without changing the number a handler sees.
  return Make(kJetItemNotFound, "Pole " + Quoted(field) + " sa v tabuľke " + Quoted(table) + " nenašlo.");
}
Error FieldInIndex(std::string_view table, std::string_view field) {
  return Make(kJetFieldInIndex, "Pole " + Quoted(field) + " v tabuľke " + Quoted(table) +
                                    " nemožno zmazať, je súčasťou indexu alebo relácie.");
}
Error IndexExists(std::string_view table, std::string_view index) {
  return Make(kJetIndexExists, "Tabuľka " + Quoted(table) + " už má index " + Quoted(index) + ".");
}
Error InRelationship(std::string_view table) {
  return Make(kJetInRelationship, "Tabuľku " + Quoted(table) + " nemožno zmazať, je súčasťou relácie.");
}
Error NoFields(std::string_view table) {
  return Make(kJetNoFields, "Tabuľka " + Quoted(table) + " nemá definované žiadne pole.");
}

Error ConversionFailed(std::string_view value, int type, std::string_view table, std::string_view field) {
  // The value is quoted in full, so a long text makes a long message. With an empty table FieldOf
  // leaves out the "v tabuľke" part.
  return Make(kJetConversion, "Hodnotu " + Quoted(value) + " nemožno previesť na typ " + TypeName(type) +
                                  " " + FieldOf(table, field) + ".");
}
Error OutOfRange(std::string_view value, int type, std::string_view table, std::string_view field) {
  // Shares 3421 with ConversionFailed; only the text tells a value that doesn't fit the type from
  // one that can't be converted.
  return Make(kJetConversion, "Hodnota " + Quoted(value) + " je mimo rozsahu typu " + TypeName(type) + " " +
                                  FieldOf(table, field) + ".");
}
Error TextTooLong(std::size_t length, int size, std::string_view table, std::string_view field) {
  // The actual length comes first and the limit last: 60 and 50 for field 'Name' with no table
  // read "Text dĺžky 60 znakov sa nezmestí do poľa 'Name' s veľkosťou 50."
  return Make(kJetTextTooLong, "Text dĺžky " + std::to_string(length) + " znakov sa nezmestí do " +
                                   FieldOf(table, field) + " s veľkosťou " + std::to_string(size) + ".");
}
Error RequiredField(std::string_view table, std::string_view field) {
  return Make(kJetRequired, "Pole " + Quoted(field) + " v tabuľke " + Quoted(table) +
                                " je povinné, nemôže obsahovať hodnotu Null.");
}
Error DuplicateKey(std::string_view table, std::string_view fields) {
  // The fields go between parentheses as one ready-made list; the caller joins the names of a key
  // with several columns.
  return Make(kJetDuplicateKey, "Zmenu v tabuľke " + Quoted(table) +
                                    " nemožno uložiť, vznikli by duplicitné hodnoty v jedinečnom indexe (" +
                                    std::string(fields) + ").");
}
Error RelatedRecordRequired(std::string_view table, std::string_view related) {
  // Here `table` is the referencing side and `related` the one that lacks the matching record.
  // RelatedRecordsExist below is the reverse: `table` is the referenced side and `related` still
  // holds records that point to it. Swapped arguments compile and blame the wrong table.
  return Make(kJetRelatedRecordRequired, "Záznam v tabuľke " + Quoted(table) +
                                             " nemožno pridať ani zmeniť, v tabuľke " + Quoted(related) +
                                             " chýba súvisiaci záznam.");
}
Error RelatedRecordsExist(std::string_view table, std::string_view related) {
  return Make(kJetRelatedRecordsExist, "Záznam v tabuľke " + Quoted(table) +
                                           " nemožno zmazať ani zmeniť, tabuľka " + Quoted(related) +
                                           " obsahuje súvisiace záznamy.");
}

Error NoCurrentRecord() {
  return Make(kJetNoCurrentRecord, "Žiadny aktuálny záznam.");
}
Error UpdateWithoutAddNew() {
  return Make(kJetUpdateWithoutAddNew, "Update bez predchádzajúceho AddNew.");
}
Error ReadOnlyRecordset(std::string_view source) {
  // Has the same number, 3027, as ReadOnlyDatabase, though here the source of the records is named
  // and not a file.
  return Make(kJetReadOnly, "Záznamy " + Quoted(source) + " sú len na čítanie; nemožno ich meniť.");
}
Error SelectNotExecutable(std::string_view sql) {
  return Make(kJetSelectNotExecutable,
              "Výberový dotaz nemožno vykonať príkazom Execute: " + Quoted(sql) + ".");
}
Error InvalidStatement(std::string_view sql) {
  return Make(kJetInvalidStatement, "Neplatný príkaz SQL " + Quoted(sql) +
                                        "; očakáva sa DELETE, INSERT, SELECT, UPDATE, CREATE, "
                                        "DROP alebo ALTER.");
}
Error SyntaxError(std::string_view sql, std::string_view near) {
  // The whole statement is quoted first and the place of the error after it, so `near` should be a
  // short piece of the statement.
  return Make(kJetSyntax, "Chyba syntaxe v príkaze SQL " + Quoted(sql) + " pri " + Quoted(near) + ".");
}
Error LinkedFileNotFound(std::string_view link, std::string_view path) {
  // Keeps FileNotFound's number, 3024, and adds which link led to the missing file.
  return Make(kJetFileNotFound,
              "Súbor " + Quoted(path) + " pripojenej tabuľky " + Quoted(link) + " sa nenašiel.");
}
Error LinkedTableNotFound(std::string_view link, std::string_view table, std::string_view path) {
  // The text names the source table before the link, while the parameters come as link, table,
  // path. All three have one type, so the compiler won't catch a wrong order.
  return Make(kJetTableNotFound, "Tabuľka " + Quoted(table) + " pripojenej tabuľky " + Quoted(link) +
                                     " sa v súbore " + Quoted(path) + " nenašla.");
}
Error InvalidConnect(std::string_view link, std::string_view safe_connect) {
  // The connect text is shown exactly as passed, so the caller must take the password out first.
  // The number is that of NotSupported.
  return Make(
      kJetNotSupported,
      "Pripojenie " + Quoted(safe_connect) + " tabuľky " + Quoted(link) +
          " nie je podporované; pripojiť možno databázu (;DATABASE=cesta) alebo zdroj ODBC (ODBC;...).");
}

Error NotSupported(std::string_view what) {
  return Make(kJetNotSupported, "Operácia nie je podporovaná: " + std::string(what) + ".");
}
Error InvalidOperation(std::string_view what) {
  // As in NotSupported, `what` continues the sentence after a colon and gets the final period
  // here, so callers pass a phrase without one, as Field::Value does.
  return Make(kJetInvalidOperation, "Neplatná operácia: " + std::string(what) + ".");
}
Error EngineFailure(std::string_view path, std::string_view detail) {
  // No period is added, because the detail ends in the engine's own words.
  return Make(kJetGeneral, "Chyba databázy " + Quoted(path) + ": " + std::string(detail));
}

}  // namespace halv::dao
