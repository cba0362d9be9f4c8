-- HalvDta.mdb vo verzii 3.0.0.4: pacienti s poisťovňami, návštevy, výkony, číselníky
-- (kalendár, diagnózy, výrazy, štandardné texty) a história dávok, ktorú nová verzia nemá.
-- Pacientov, návštevy a výkony doplní mkdemo z kódu.

CREATE TABLE tbl_Kalendar (
  dat_datum DATETIME NOT NULL,
  txt_popis TEXT(60),
  bol_sviatok BIT,
  bol_readonly BIT,
  CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum)
);

CREATE TABLE tbl_diagnozy (
  txt_kod_diagnozy TEXT(6) NOT NULL,
  txt_nazov TEXT(200),
  bol_platna BIT DEFAULT True,
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_diagnozy)
);

CREATE TABLE tbl_vyrazstdtexty (
  id_vyraz LONG NOT NULL,
  txt_skupina TEXT(30),
  txt_vyraz TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (id_vyraz)
);

CREATE TABLE tbl_StandartneTexty (
  id_std_text LONG NOT NULL,
  txt_nazov TEXT(100),
  txt_umiestnenie TEXT(50),
  mem_std_text MEMO,
  bol_header BIT DEFAULT False,
  bol_dekurz BIT DEFAULT False,
  bol_Z_header BIT DEFAULT False,
  bol_Z_dekurz BIT DEFAULT False,
  bol_recept BIT DEFAULT False,
  bol_vykon BIT DEFAULT False,
  bol_obj BIT DEFAULT False,
  bol_vp BIT DEFAULT False,
  bol_pn BIT DEFAULT False,
  bol_lab BIT DEFAULT False,
  bol_ak BIT DEFAULT False,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_std_text)
);

CREATE TABLE tbl_Poistovne (
  txt_kod_poistovne TEXT(2) NOT NULL,
  txt_nazov TEXT(60),
  txt_skratka TEXT(10),
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_poistovne)
);

CREATE TABLE tbl_Pacienti (
  id_pacient COUNTER,
  txt_kod_poistovne TEXT(2),
  txt_priezvisko TEXT(40) NOT NULL,
  txt_meno TEXT(30),
  txt_rodne_cislo TEXT(11),
  dat_narodenia DATETIME,
  txt_ulica TEXT(60),
  txt_obec TEXT(40),
  txt_psc TEXT(6),
  txt_telefon TEXT(20),
  mem_poznamka MEMO,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_pacient),
  CONSTRAINT rel_poistovna FOREIGN KEY (txt_kod_poistovne) REFERENCES tbl_Poistovne (txt_kod_poistovne)
);
CREATE INDEX ix_priezvisko ON tbl_Pacienti (txt_priezvisko, txt_meno);

CREATE TABLE tbl_Navstevy (
  id_navsteva COUNTER,
  id_pacient LONG NOT NULL,
  dat_navsteva DATETIME,
  txt_kod_diagnozy TEXT(6),
  mem_dekurz MEMO,
  cur_poplatok CURRENCY DEFAULT 0,
  bol_uzavreta BIT DEFAULT False,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_navsteva),
  CONSTRAINT rel_pacient FOREIGN KEY (id_pacient) REFERENCES tbl_Pacienti (id_pacient)
);
CREATE INDEX ix_datum ON tbl_Navstevy (dat_navsteva);

CREATE TABLE tbl_Vykony (
  id_vykon COUNTER,
  id_navsteva LONG NOT NULL,
  txt_kod_vykonu TEXT(8),
  int_pocet SHORT DEFAULT 1,
  lng_body LONG,
  dbl_cena_bodu DOUBLE,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_vykon),
  CONSTRAINT rel_navsteva FOREIGN KEY (id_navsteva) REFERENCES tbl_Navstevy (id_navsteva)
);

CREATE TABLE tbl_DavkyHistoria (
  id_davka COUNTER,
  txt_kod_poistovne TEXT(2),
  txt_subor TEXT(40),
  dat_odoslania DATETIME,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_davka)
);

INSERT INTO tbl_Poistovne VALUES ("24", "DÔVERA zdravotná poisťovňa, a. s.", "Dôvera");
INSERT INTO tbl_Poistovne VALUES ("25", "Všeobecná zdravotná poisťovňa, a. s.", "VšZP");
INSERT INTO tbl_Poistovne VALUES ("27", "Union zdravotná poisťovňa, a. s.", "Union");

INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("A09", "Iná gastroenteritída a kolitída infekčného a bližšie neurčeného pôvodu");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("B34.9", "Vírusová infekcia, bližšie neurčená");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("E11.9", "Diabetes mellitus 2. typu bez komplikácií");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("E78.0", "Čistá hypercholesterolémia");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("F41.1", "Generalizovaná úzkostná porucha");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("H10.9", "Zápal spojoviek, bližšie neurčený");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("I10", "Esenciálna (primárna) hypertenzia");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("I25.9", "Chronická ischemická choroba srdca, bližšie neurčená");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J02.9", "Akútny zápal hltana, bližšie neurčený");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J03.9", "Akútny zápal mandlí, bližšie neurčený");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J06.9", "Akútna infekcia horných dýchacích ciest, bližšie neurčená");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J20.9", "Akútny zápal priedušiek, bližšie neurčený");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J45.9", "Astma, bližšie neurčená");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("K29.7", "Zápal žalúdka, bližšie neurčený");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("L20.9", "Atopický ekzém, bližšie neurčený");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("M17.9", "Gonartróza, bližšie neurčená");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("M54.5", "Bolesť v driekovej oblasti");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("N39.0", "Infekcia močových ciest s neurčeným miestom");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("R51", "Bolesť hlavy");
INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("Z00.0", "Všeobecné lekárske vyšetrenie");

INSERT INTO tbl_vyrazstdtexty VALUES (1, "Anamnéza", "Subj.: bez ťažkostí.");
INSERT INTO tbl_vyrazstdtexty VALUES (2, "Anamnéza", "Subj.: 3 dni teploty do 38,5 °C, kašeľ, bolesť hrdla.");
INSERT INTO tbl_vyrazstdtexty VALUES (3, "Anamnéza", "Lieky užíva pravidelne, alergiu neudáva.");
INSERT INTO tbl_vyrazstdtexty VALUES (4, "Objektívny nález", "Pulmo: dýchanie čisté, vezikulárne, bez vedľajších fenoménov.");
INSERT INTO tbl_vyrazstdtexty VALUES (5, "Objektívny nález", "Cor: akcia pravidelná, ozvy ohraničené.");
INSERT INTO tbl_vyrazstdtexty VALUES (6, "Objektívny nález", "Brucho mäkké, priehmatné, nebolestivé.");
INSERT INTO tbl_vyrazstdtexty VALUES (7, "Objektívny nález", "Hrdlo prekrvené, tonzily bez povlakov.");
INSERT INTO tbl_vyrazstdtexty VALUES (8, "Odporúčanie", "Kľudový režim, dostatok tekutín.");
INSERT INTO tbl_vyrazstdtexty VALUES (9, "Odporúčanie", "Kontrola o 14 dní, pri zhoršení skôr.");
INSERT INTO tbl_vyrazstdtexty VALUES (10, "Odporúčanie", "Poučený o režime a užívaní liekov.");

INSERT INTO tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz) VALUES (1, "Hlavička dekurzu", "Dekurz", "Ambulancia všeobecného lekára pre dospelých, MUDr. Katarína Nováková", True, True);
INSERT INTO tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_dekurz) VALUES (2, "Záver – kontrola", "Dekurz", "Kontrola o 14 dní, pri zhoršení stavu skôr.", True);
INSERT INTO tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_dekurz, bol_pn) VALUES (3, "Poučenie pacienta", "Dekurz", "Pacient poučený o liečebnom režime, chápe a súhlasí.", True, True);
INSERT INTO tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_recept) VALUES (7, "Recept – diabetická diéta", "Recept", "Diéta č. 9, 225 g sacharidov denne, 6 jedál.", True);
INSERT INTO tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_Z_header) VALUES (12, "Moja hlavička – zastupovanie", "Hlavička", "Zastupuje MUDr. Ján Kollár, Hlavná 12, Banská Bystrica", True, True);

INSERT INTO tbl_DavkyHistoria (txt_kod_poistovne, txt_subor, dat_odoslania) VALUES ("25", "D2512.txt", #2026-01-05 09:12:00#);
INSERT INTO tbl_DavkyHistoria (txt_kod_poistovne, txt_subor, dat_odoslania) VALUES ("24", "D2412.txt", #2026-01-05 09:20:00#);
INSERT INTO tbl_DavkyHistoria (txt_kod_poistovne, txt_subor, dat_odoslania) VALUES ("27", "D2712.txt", #2026-01-05 09:31:00#);

-- Zatvorená ambulancia: riadky používateľky, upgrade ich nechá.
INSERT INTO tbl_Kalendar VALUES (#2025-07-14#, "Dovolenka – ambulancia zatvorená", False, False);
INSERT INTO tbl_Kalendar VALUES (#2025-07-15#, "Dovolenka – ambulancia zatvorená", False, False);
INSERT INTO tbl_Kalendar VALUES (#2025-07-16#, "Dovolenka – ambulancia zatvorená", False, False);
INSERT INTO tbl_Kalendar VALUES (#2025-10-10#, "Školenie lekárky – zastupuje MUDr. Kollár", False, False);
INSERT INTO tbl_Kalendar VALUES (#2026-01-02#, "Sanitárny deň", False, False);
