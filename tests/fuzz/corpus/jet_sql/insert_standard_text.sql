INSERT INTO tbl_standartnetexty ( id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz, bol_Z_header, bol_Z_dekurz, bol_recept, bol_vykon, bol_obj, bol_vp, bol_pn, bol_lab, bol_ak )
SELECT 12 AS NewId, u.txt_nazov, u.txt_umiestnenie, u.mem_std_text, u.bol_header, u.bol_dekurz, u.bol_Z_header, u.bol_Z_dekurz, u.bol_recept, u.bol_vykon, u.bol_obj, u.bol_vp, u.bol_pn, u.bol_lab, u.bol_ak
From upg_tbl_StandartneTexty u
WHERE (((u.id_std_text)=7));