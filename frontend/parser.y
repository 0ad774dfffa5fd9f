%{
int yylex();
void yyerror(const char*);
%}
%%
program: ;
%%
