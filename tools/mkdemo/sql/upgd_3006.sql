-- UpgD.mdb verzie 3.0.0.6: číselníky, ktoré upgrade nahrá do databáz používateľa. Každá
-- tabuľka nesie meno cieľovej tabuľky s predponou upg_ a tie isté stĺpce ako cieľ v novej
-- štruktúre, lebo ich skript vkladá cez SELECT *.

CREATE TABLE upg_tbl_Kalendar (
  dat_datum DATETIME NOT NULL,
  txt_popis TEXT(60),
  bol_sviatok BIT,
  bol_readonly BIT,
  CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum)
);

CREATE TABLE upg_tbl_diagnozy (
  txt_kod_diagnozy TEXT(6) NOT NULL,
  txt_nazov TEXT(200),
  bol_platna BIT DEFAULT True,
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_diagnozy)
);

CREATE TABLE upg_tbl_vyrazstdtexty (
  id_vyraz LONG NOT NULL,
  txt_skupina TEXT(30),
  txt_vyraz TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (id_vyraz)
);

CREATE TABLE upg_tbl_StandartneTexty (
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

-- Dni pracovného pokoja 2025 až 2027; riadky len na čítanie nahradia tie doterajšie.
INSERT INTO upg_tbl_Kalendar VALUES (#2025-01-01#, "Deň vzniku Slovenskej republiky", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-01-06#, "Zjavenie Pána, vianočný sviatok pravoslávnych", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-04-18#, "Veľký piatok", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-04-21#, "Veľkonočný pondelok", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-05-01#, "Sviatok práce", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-05-08#, "Deň víťazstva nad fašizmom", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-07-05#, "Sviatok svätého Cyrila a Metoda", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-08-29#, "Výročie Slovenského národného povstania", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-09-01#, "Deň Ústavy Slovenskej republiky", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-09-15#, "Sedembolestná Panna Mária", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-11-01#, "Sviatok Všetkých svätých", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-11-17#, "Deň boja za slobodu a demokraciu", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-12-24#, "Štedrý deň", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-12-25#, "Prvý sviatok vianočný", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2025-12-26#, "Druhý sviatok vianočný", True, True);

INSERT INTO upg_tbl_Kalendar VALUES (#2026-01-01#, "Deň vzniku Slovenskej republiky", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-01-06#, "Zjavenie Pána, vianočný sviatok pravoslávnych", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-04-03#, "Veľký piatok", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-04-06#, "Veľkonočný pondelok", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-05-01#, "Sviatok práce", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-05-08#, "Deň víťazstva nad fašizmom", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-07-05#, "Sviatok svätého Cyrila a Metoda", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-08-29#, "Výročie Slovenského národného povstania", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-09-01#, "Deň Ústavy Slovenskej republiky", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-09-15#, "Sedembolestná Panna Mária", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-11-01#, "Sviatok Všetkých svätých", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-11-17#, "Deň boja za slobodu a demokraciu", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-12-24#, "Štedrý deň", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-12-25#, "Prvý sviatok vianočný", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2026-12-26#, "Druhý sviatok vianočný", True, True);

INSERT INTO upg_tbl_Kalendar VALUES (#2027-01-01#, "Deň vzniku Slovenskej republiky", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-01-06#, "Zjavenie Pána, vianočný sviatok pravoslávnych", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-03-26#, "Veľký piatok", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-03-29#, "Veľkonočný pondelok", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-05-01#, "Sviatok práce", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-05-08#, "Deň víťazstva nad fašizmom", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-07-05#, "Sviatok svätého Cyrila a Metoda", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-08-29#, "Výročie Slovenského národného povstania", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-09-01#, "Deň Ústavy Slovenskej republiky", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-09-15#, "Sedembolestná Panna Mária", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-11-01#, "Sviatok Všetkých svätých", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-11-17#, "Deň boja za slobodu a demokraciu", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-12-24#, "Štedrý deň", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-12-25#, "Prvý sviatok vianočný", True, True);
INSERT INTO upg_tbl_Kalendar VALUES (#2027-12-26#, "Druhý sviatok vianočný", True, True);
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("A09", "Iná gastroenteritída a kolitída infekčného a bližšie neurčeného pôvodu");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("B34.9", "Vírusová infekcia, bližšie neurčená");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("E11.9", "Diabetes mellitus 2. typu bez komplikácií");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("E66.0", "Obezita zavinená nadmerným príjmom energie");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("E78.0", "Čistá hypercholesterolémia");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("F41.1", "Generalizovaná úzkostná porucha");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("H10.9", "Zápal spojoviek, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("I10", "Esenciálna (primárna) hypertenzia");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("I25.9", "Chronická ischemická choroba srdca, bližšie neurčená");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J02.9", "Akútny zápal hltana, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J03.9", "Akútny zápal mandlí, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J06.9", "Akútna infekcia horných dýchacích ciest, bližšie neurčená");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J20.9", "Akútny zápal priedušiek, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("J45.9", "Astma, bližšie neurčená");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("K29.7", "Zápal žalúdka, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("L20.9", "Atopický ekzém, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("M17.9", "Gonartróza, bližšie neurčená");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("M54.5", "Bolesť v driekovej oblasti");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("N39.0", "Infekcia močových ciest s neurčeným miestom");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("R51", "Bolesť hlavy");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("U07.1", "COVID-19, vírus identifikovaný");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("U09.9", "Stav po COVID-19, bližšie neurčený");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("Z00.0", "Všeobecné lekárske vyšetrenie");
INSERT INTO upg_tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ("Z23.8", "Potreba očkovania proti inej jednej bakteriálnej chorobe");

INSERT INTO upg_tbl_vyrazstdtexty VALUES (1, "Anamnéza", "Subj.: bez ťažkostí.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (2, "Anamnéza", "Subj.: 3 dni teploty do 38,5 °C, kašeľ, bolesť hrdla.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (3, "Anamnéza", "Lieky užíva pravidelne, alergiu neudáva.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (4, "Anamnéza", "Fajčenie neguje, alkohol príležitostne.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (5, "Objektívny nález", "Pulmo: dýchanie čisté, vezikulárne, bez vedľajších fenoménov.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (6, "Objektívny nález", "Cor: akcia pravidelná, ozvy ohraničené, šelest nepočuť.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (7, "Objektívny nález", "Brucho mäkké, priehmatné, nebolestivé, bez hmatnej rezistencie.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (8, "Objektívny nález", "Hrdlo prekrvené, tonzily bez povlakov.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (9, "Objektívny nález", "DK bez opuchov, bez známok zápalu žíl.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (10, "Odporúčanie", "Pokojový režim, dostatok tekutín.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (11, "Odporúčanie", "Kontrola o 14 dní, pri zhoršení skôr.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (12, "Odporúčanie", "Poučený o režime a užívaní liekov.");
INSERT INTO upg_tbl_vyrazstdtexty VALUES (13, "Odporúčanie", "Odporúčaná redukčná diéta a pohybová aktivita.");

-- Štandardné texty: prvé tri už používateľ má (v inom písaní veľkých písmen), zvyšné pribudnú
-- s novými kľúčmi za jeho najvyšším.
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz) VALUES (1, "HLAVIČKA DEKURZU", "Dekurz", "Ambulancia všeobecného lekára", True, True);
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_dekurz) VALUES (2, "záver – kontrola", "Dekurz", "Kontrola o 14 dní, pri zhoršení stavu skôr.", True);
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_dekurz, bol_pn) VALUES (3, "Poučenie pacienta", "Dekurz", "Pacient poučený o liečebnom režime.", True, True);
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_dekurz, bol_recept) VALUES (4, "Poučenie o antibiotickej liečbe", "Dekurz", "Antibiotiká užívať v pravidelných intervaloch do konca balenia, aj keď ťažkosti ustúpia.", True, True);
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_lab) VALUES (5, "Odporúčanie na laboratórne vyšetrenie", "Žiadanka", "KO + diff, CRP, glykémia, kreatinín, moč chemicky a sediment.", True);
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_pn) VALUES (6, "PN – liečebný režim", "PN", "Liečebný režim: pokoj na lôžku, vychádzky nepovolené.", True);
INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_vp) VALUES (8, "Výmenný lístok – interné", "Výmenný lístok", "Prosím o interné vyšetrenie a odporúčanie ďalšej liečby.", True);
