-- Halvora.mdb vo verzii 3.0.0.4: používatelia, ich prihlásenia, nastavenia, ambulancia,
-- kalendár a nastavenia modemu, ktoré nová verzia už nemá.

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
  CONSTRAINT PrimaryKey PRIMARY KEY (id_uzivatel)
);
CREATE UNIQUE INDEX ix_login ON tbl_Uzivatelia (txt_login);

CREATE TABLE tbl_Prihlasenia (
  id_prihlasenie COUNTER,
  id_uzivatel LONG NOT NULL,
  dat_prihlasenie DATETIME,
  dat_odhlasenie DATETIME,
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
  CONSTRAINT PrimaryKey PRIMARY KEY (id_ambulancia)
);

CREATE TABLE tbl_Modemy (
  id_modem LONG NOT NULL,
  txt_port TEXT(10),
  lng_rychlost LONG,
  txt_init TEXT(60),
  CONSTRAINT PrimaryKey PRIMARY KEY (id_modem)
);

INSERT INTO tbl_Uzivatelia VALUES (1, "novakova", "MUDr. Katarína Nováková", "lekárka", True, #2019-03-04#);
INSERT INTO tbl_Uzivatelia VALUES (2, "horvathova", "Mária Horváthová", "sestra", False, #2019-03-04#);
INSERT INTO tbl_Uzivatelia VALUES (3, "kollar", "MUDr. Ján Kollár", "zastupujúci lekár", False, #2022-06-13#);
INSERT INTO tbl_Uzivatelia (id_uzivatel, txt_login, txt_meno, txt_funkcia) VALUES (4, 'zilinska', 'Ľubica Žilinská', 'sestra');

INSERT INTO tbl_Nastavenia VALUES ("Tlaciaren", "HP LaserJet v ambulancii");
INSERT INTO tbl_Nastavenia VALUES ("PoslednaZaloha", "27.12.2026 16:42");
INSERT INTO tbl_Nastavenia VALUES ("OrdinacneHodiny", "Po – Pi 7:00 – 12:00, St aj 13:00 – 16:00");
INSERT INTO tbl_Nastavenia VALUES ("CenaBodu", "0,0091");

INSERT INTO tbl_Ambulancia VALUES (1, "Ambulancia všeobecného lekára pre dospelých", "P12345678901", "45123456", "Hlavná 12", "Banská Bystrica", "974 01");

INSERT INTO tbl_Modemy VALUES (1, "COM2", 56000, "AT&F&C1&D2");

-- Dni, keď je ambulancia zatvorená: zapísala ich používateľka, upgrade ich musí nechať.
INSERT INTO tbl_Kalendar VALUES (#2025-07-14#, "Dovolenka – ambulancia zatvorená", False, False);
INSERT INTO tbl_Kalendar VALUES (#2025-07-15#, "Dovolenka – ambulancia zatvorená", False, False);
INSERT INTO tbl_Kalendar VALUES (#2026-01-02#, "Sanitárny deň", False, False);
