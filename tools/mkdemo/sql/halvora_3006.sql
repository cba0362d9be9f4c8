-- Šablóna Halvora.mdb vo verzii 3.0.0.6. Oproti 3.0.0.4: používatelia majú príznak aktívny a
-- počet neúspešných pokusov, prihlásenia počítač, pribudli tlačivá, nastavenia modemu zmizli.
-- Upgrade do nej prenesie riadky používateľa; vlastné riadky má len nová tabuľka tlačív.

CREATE TABLE tbl_Kalendar (
  dat_datum DATETIME NOT NULL,
  txt_popis TEXT(60),
  bol_sviatok BIT,
  bol_readonly BIT,
  CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum)
);

CREATE TABLE tbl_Uzivatelia (
  id_uzivatel LONG NOT NULL,
  txt_login TEXT(20) NOT NULL,
  txt_meno TEXT(60),
  txt_funkcia TEXT(30),
  bol_admin BIT DEFAULT False,
  dat_vytvoreny DATETIME,
  bol_aktivny BIT DEFAULT True,
  int_neuspesne_pokusy SHORT DEFAULT 0,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_uzivatel)
);
CREATE UNIQUE INDEX ix_login ON tbl_Uzivatelia (txt_login);

CREATE TABLE tbl_Prihlasenia (
  id_prihlasenie COUNTER,
  id_uzivatel LONG NOT NULL,
  dat_prihlasenie DATETIME,
  dat_odhlasenie DATETIME,
  txt_pocitac TEXT(30) DEFAULT "NEZNÁMY",
  CONSTRAINT PrimaryKey PRIMARY KEY (id_prihlasenie),
  CONSTRAINT rel_uzivatel FOREIGN KEY (id_uzivatel) REFERENCES tbl_Uzivatelia (id_uzivatel)
);

CREATE TABLE tbl_Nastavenia (
  txt_kluc TEXT(40) NOT NULL,
  txt_hodnota TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_kluc)
);

CREATE TABLE tbl_Ambulancia (
  id_ambulancia LONG NOT NULL,
  txt_nazov TEXT(100),
  txt_kod_pzs TEXT(12),
  txt_ico TEXT(12),
  txt_ulica TEXT(60),
  txt_obec TEXT(40),
  txt_psc TEXT(6),
  txt_email TEXT(80) DEFAULT "",
  CONSTRAINT PrimaryKey PRIMARY KEY (id_ambulancia)
);

CREATE TABLE tbl_Tlacivy (
  id_tlacivo SHORT NOT NULL,
  txt_nazov TEXT(80),
  txt_subor TEXT(40),
  CONSTRAINT PrimaryKey PRIMARY KEY (id_tlacivo)
);

INSERT INTO tbl_Tlacivy VALUES (1, "Lekárska správa", "LS.rtf");
INSERT INTO tbl_Tlacivy VALUES (2, "Poukaz na vyšetrenie", "PV.rtf");
INSERT INTO tbl_Tlacivy VALUES (3, "Potvrdenie o dočasnej pracovnej neschopnosti", "PN.rtf");
INSERT INTO tbl_Tlacivy VALUES (4, "Prehľad dávok", "PD.rtf");

INSERT INTO tbl_Nastavenia VALUES ("CenaBodu", "0,0100");
