-- Lib\Communicator.mdb: správy, ktoré si ambulancia vymenila so zdravotnými poisťovňami. Upgrade
-- ju pred výmenou knižníc odloží a potom vráti nezmenenú.

CREATE TABLE tbl_Spravy (
  id_sprava COUNTER,
  dat_prijatia DATETIME,
  txt_odosielatel TEXT(60),
  txt_predmet TEXT(120),
  mem_text MEMO,
  bol_precitana BIT DEFAULT False,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_sprava)
);

INSERT INTO tbl_Spravy (dat_prijatia, txt_odosielatel, txt_predmet, mem_text, bol_precitana) VALUES (#2026-12-02 08:15:00#, "Všeobecná zdravotná poisťovňa", "Potvrdenie prijatia dávky 751", "Dávka bola prijatá bez chýb.", True);
INSERT INTO tbl_Spravy (dat_prijatia, txt_odosielatel, txt_predmet, mem_text, bol_precitana) VALUES (#2026-12-03 10:40:00#, "DÔVERA zdravotná poisťovňa", "Chyby v dávke 753", "Riadok 12: neplatné rodné číslo poistenca.", False);
INSERT INTO tbl_Spravy (dat_prijatia, txt_odosielatel, txt_predmet, mem_text) VALUES (#2026-12-20 14:05:00#, 'Union zdravotná poisťovňa', 'Zmena ceny bodu od 1. 1. 2027', 'Cena bodu pre všeobecnú ambulantnú starostlivosť sa mení na 0,0100 €.');
